// A deleted profile's own files outside its folder: its desktop shortcuts and its button file.
#include <algorithm>

#include "frmProfile.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/RecycleFiles.h"
#include "platform/Shortcut.h"
#include "registry/ProfileFiles.h"
#include "registry/ProfilePlace.h"
#include "registry/Registry.h"
#include "settings/CustomSettings.h"

namespace kestrune {

namespace {

registry::ButtonFileName ButtonFileOf(const std::wstring& settingsFile) {
  if (settingsFile.empty() || !desktop::FileExists(settingsFile)) return {};
  const IniFile ini(settingsFile);
  return {ini.ReadString(L"User Prefs", L"Button Directory", L""), ini.ReadString(L"User Prefs", L"Button Set", L"")};
}

}  // namespace

std::vector<std::wstring> TfrmProfile::OwnFilesOf(const std::wstring& name) {
  std::vector<std::wstring> own;
  const ProfilePlace place = PlaceOf(name);

  // Every shortcut of the desktop that starts the browser with the profile's settings file.
  own = ShortcutsStarting(place);

  // Its own button file, unless another profile or the default install names it too.
  std::vector<registry::ButtonFileName> others;
  for (const std::wstring& other : ComboName().Items())
    if (other != name)
      others.push_back(ButtonFileOf(other == registry::kDefaultInstallName
                                        ? mainIniPath
                                        : settings::SettingsFileOf(installDir, mainIniPath, other, desktop::FileExists)));
  const std::wstring buttonFile = registry::OwnButtonFileToRecycle(
      name, ButtonFileOf(registry::SettingsFileOrEarlier(registry::AtFolder(place.profileDir), desktop::FileExists)), others);
  if (!buttonFile.empty() && desktop::FileExists(buttonFile)) own.push_back(buttonFile);
  return own;
}

std::wstring TfrmProfile::DeletedMessage(const std::vector<std::wstring>& recycled) {
  std::wstring text = Message(lang::Msg::DeletedToBin);
  if (recycled.empty()) return text;
  text += L"\n" + Message(lang::Msg::DeletedAlong);
  for (const std::wstring& file : recycled) text += L"\n" + file;
  return text;
}

std::wstring TfrmProfile::OwnFilesLeftMessage(const std::vector<std::wstring>& own,
                                             const std::vector<std::wstring>& recycled) {
  std::wstring text = Message(lang::Msg::DeletedLeft);
  for (const std::wstring& file : own)
    if (std::find(recycled.begin(), recycled.end(), file) == recycled.end()) text += L"\n" + file;
  return text;
}

}  // namespace kestrune
