#pragma once
// A new profile as a plan: every folder, copy and write it takes, in the order they are made, for
// the one executor. Plain code: what the disk holds comes in as facts, so that the plan is tested
// without files.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "creation/SettingsTables.h"
#include "ini/IniDocument.h"
#include "platform/Plan.h"
#include "platform/Shortcut.h"
#include "registry/References.h"

namespace kestrune::creation {

// A settings file being made in memory, read and written as table A reads and writes it.
class DraftSettings final : public SettingsFile {
 public:
  DraftSettings(std::wstring path, ini::Document doc) : path_(std::move(path)), doc_(std::move(doc)) {}
  std::wstring Read(const std::wstring& section, const std::wstring& key, const std::wstring& def) const override {
    return doc_.Get(section, key, def);
  }
  std::vector<std::wstring> Keys(const std::wstring& section) const override { return doc_.Keys(section); }
  // Refuses what the file would refuse, as the INI accessor does.
  void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
  void EraseSection(const std::wstring& section) override { doc_.Erase(section); }
  void DeleteKey(const std::wstring& section, const std::wstring& key) override { doc_.Remove(section, key); }

  // The section and key of every write so far, in order.
  const std::vector<std::pair<std::wstring, std::wstring>>& Written() const { return written_; }
  ini::Document& doc() { return doc_; }
  const std::wstring& path() const { return path_; }
  std::string Bytes() const { return doc_.bytes(); }

 private:
  std::wstring path_;
  ini::Document doc_;
  std::vector<std::pair<std::wstring, std::wstring>> written_;
};

// What the disk holds, asked while the plan is made.
struct DiskFacts {
  std::function<bool(const std::wstring&)> fileExists;
  std::function<bool(const std::wstring&)> folderExists;
  registry::LongPathOf longPath;
};

struct CreationRequest {
  CreationPaths paths;
  SourceValues source;
  CreationChoices choices;     // what was copied is decided here, from the facts
  bool copyAll = false;
  bool copyWindowSetup = false;
  bool copyIm = false;
  bool copyAdPrefs = false;
  // Under "Copy All": the source settings file's bytes (the plan writes them as the text copy does).
  std::string copiedSettings;
  // Copy All from a profile: its folder, whose files the copy's values point into.
  std::wstring copyFromDir;
  std::optional<std::pair<std::wstring, shell::Shortcut>> shortcut;  // the link and what it starts
  std::wstring registryPath;
  std::string registryBytes;  // Profiles.ini with the new entry
};

// The labels the steps' errors name are the files' own paths; the plan keeps what is done: a new
// profile's settings file holds the keys written before a failure (its folder then stays, a stray
// one that File > Update registers), and the registry entry comes last.
files::Plan CreationSteps(const CreationRequest& request, const ini::Charset& charset, const DiskFacts& facts);

}  // namespace kestrune::creation
