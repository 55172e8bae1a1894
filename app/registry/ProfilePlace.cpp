/*
 * Spells the paths of a profile's folder and files by joining strings; the disk is consulted only
 * through the `exists` passed in.
 */
#include "registry/ProfilePlace.h"

namespace kestrune::registry {

std::wstring BrowserFolderOr(const std::wstring& recorded, const std::wstring& installDir) {
  if (!recorded.empty()) return recorded;
  // Drops exactly one character, so installDir must end in its backslash: "C:\Opera\" gives
  // "C:\Opera".
  return installDir.substr(0, installDir.size() - 1);
}

std::wstring ProfilesFolder(const std::wstring& browserDir) { return browserDir + L"\\Profiles"; }

std::wstring InstallProfilesFolder(const std::wstring& installDir) { return installDir + L"Profiles\\"; }

Place BelowBrowserFolder(const std::wstring& browserDir, const std::wstring& name) {
  return {ProfilesFolder(browserDir) + L"\\" + name, L'\\'};
}

Place BelowInstallFolder(const std::wstring& installDir, const std::wstring& name) {
  return {InstallProfilesFolder(installDir) + name, L'\\'};
}

Place AsTheTabsSeeIt(const std::wstring& installDir, const std::wstring& name) {
  return {installDir + L"Profiles/" + name, L'/'};
}

// Opera.ini is chosen only when it is there and Opera6.ini is not; with neither, the answer is
// Opera6.ini, where SettingsFileOrEarlier would give Opera.ini.
std::wstring SettingsFileIn(const Place& place, const FileExists& exists) {
  const std::wstring current = place.File(L"Opera6.ini");
  const std::wstring earlier = place.File(L"Opera.ini");
  return !exists(current) && exists(earlier) ? earlier : current;
}

std::wstring SettingsFileOrEarlier(const Place& place, const FileExists& exists) {
  const std::wstring current = place.File(L"Opera6.ini");
  return exists(current) ? current : place.File(L"Opera.ini");
}

std::wstring OwnButtonFile(const std::wstring& name) { return name + L"_buttons.ini"; }

std::wstring OwnButtonFileIn(const std::wstring& buttonDir, const std::wstring& name) {
  return buttonDir + L"\\" + OwnButtonFile(name);
}

}  // namespace kestrune::registry
