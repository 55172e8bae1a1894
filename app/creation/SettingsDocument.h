#pragma once
// A settings file whose edits are gathered and written once: a new profile's file receives some
// sixty keys, and rewriting the file for each would cost more than copying its bookmarks. The INI
// accessor's own gathering; a file it could not write fails at the first edit.

#include <string>
#include <utility>
#include <vector>

#include "creation/SettingsTables.h"
#include "ini/IniFile.h"

namespace kestrune::creation {

class SettingsDocument final : public SettingsFile {
 public:
  // Reads the file as it is now; a missing file is empty.
  explicit SettingsDocument(std::wstring path) : ini_(std::move(path)) { ini_.Gather(); }

  std::wstring Read(const std::wstring& section, const std::wstring& key, const std::wstring& def) const override {
    return ini_.ReadString(section, key, def);
  }
  std::vector<std::wstring> Keys(const std::wstring& section) const override { return ini_.ReadSection(section); }
  void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) override {
    ini_.WriteString(section, key, value);
    written_.push_back({section, key});
  }
  // The section and key of every write so far, in order.
  const std::vector<std::pair<std::wstring, std::wstring>>& Written() const { return written_; }
  void EraseSection(const std::wstring& section) override { ini_.EraseSection(section); }
  void DeleteKey(const std::wstring& section, const std::wstring& key) override { ini_.DeleteKey(section, key); }

  // Replaces the file atomically with the edited text, when anything changed, and goes on
  // gathering. Flushed to disk, as the copies beside it: the profile is registered only after.
  // Throws Error.
  void Save() {
    ini_.Commit(files::Durability::Flushed);
    ini_.Gather();
  }

 private:
  IniFile ini_;
  std::vector<std::pair<std::wstring, std::wstring>> written_;
};

}  // namespace kestrune::creation
