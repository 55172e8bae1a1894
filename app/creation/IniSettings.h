/*
 * Passes each settings call straight to an existing INI accessor, so that the key table code can
 * work on it through the SettingsFile interface.
 */
#pragma once
// The INI accessor as a settings file for the key tables.

#include "creation/SettingsTables.h"
#include "ini/IniFile.h"

namespace kestrune::creation {

class IniSettings final : public SettingsFile {
 public:
  explicit IniSettings(IniFile& ini) : ini_(ini) {}
  std::wstring Read(const std::wstring& s, const std::wstring& k, const std::wstring& def) const override {
    return ini_.ReadString(s, k, def);
  }
  std::vector<std::wstring> Keys(const std::wstring& s) const override { return ini_.ReadSection(s); }
  void Write(const std::wstring& s, const std::wstring& k, const std::wstring& v) override { ini_.WriteString(s, k, v); }
  void EraseSection(const std::wstring& s) override { ini_.EraseSection(s); }
  void DeleteKey(const std::wstring& s, const std::wstring& k) override { ini_.DeleteKey(s, k); }

 private:
  // Borrowed, not owned: the accessor must outlive this object, which keeps no values of its own.
  IniFile& ini_;
};

}  // namespace kestrune::creation
