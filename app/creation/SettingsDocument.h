#pragma once
// A settings file edited in memory and written once: a new profile's file receives some sixty keys,
// and rewriting the file for each would cost more than copying its bookmarks. Edits follow the INI
// accessor's rules; a file the accessor could not write fails at the first edit, as it would there.

#include <memory>
#include <string>

#include "creation/SettingsTables.h"

namespace kestrune::ini {
class Document;
}

namespace kestrune::creation {

class SettingsDocument final : public SettingsFile {
 public:
  // Reads the file as it is now; a missing file is empty.
  explicit SettingsDocument(std::wstring path);
  ~SettingsDocument() override;

  std::wstring Read(const std::wstring& section, const std::wstring& key, const std::wstring& def) const override;
  std::vector<std::wstring> Keys(const std::wstring& section) const override;
  void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
  void EraseSection(const std::wstring& section) override;
  void DeleteKey(const std::wstring& section, const std::wstring& key) override;

  // Replaces the file atomically with the edited text, when anything changed. Throws Error.
  void Save();
  // The same for a file that other programs may hold open, such as Profiles.ini: while another
  // program holds it open sharing writes, the text goes into the file itself.
  void SaveShared();

 private:
  void Writable();
  void Replace(std::string bytes);

  std::wstring path_;
  std::unique_ptr<ini::Document> doc_;
  bool checked_ = false;
  bool unreadable_ = false;  // the file exists but could not be read
  bool changed_ = false;
};

}  // namespace kestrune::creation
