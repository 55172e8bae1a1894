#pragma once
// Where a profile lives. Creation makes profiles in "Profiles" below the browser folder, and the
// registry records that folder; the Customize and Toolbar tabs and the update dialog look below
// the install folder instead. Both are normally the same folder, but each keeps its own spelling.
// Plain code: whether a file exists comes in as a function.

#include <functional>
#include <string>
#include <vector>

namespace kestrune::registry {

// The browser folder: the one the default install's settings file records, else the install
// folder (kept with its trailing backslash) without that backslash.
std::wstring BrowserFolderOr(const std::wstring& recorded, const std::wstring& installDir);

// The folder that holds the profiles below the browser folder: browserDir + "\Profiles".
std::wstring ProfilesFolder(const std::wstring& browserDir);
// The folder that holds the profiles below the install folder: installDir + "Profiles\".
std::wstring InstallProfilesFolder(const std::wstring& installDir);

// A profile's folder, and the separator its files are joined with.
struct Place {
  std::wstring folder;
  wchar_t separator = L'\\';
  std::wstring File(const std::wstring& fileName) const { return folder + separator + fileName; }
};
// Below the browser folder, as creation makes it: browserDir + "\Profiles\" + name.
Place BelowBrowserFolder(const std::wstring& browserDir, const std::wstring& name);
// Below the install folder, as the update dialog finds it: installDir + "Profiles\" + name.
Place BelowInstallFolder(const std::wstring& installDir, const std::wstring& name);
// Below the install folder as the Customize and Toolbar tabs spell it, with forward slashes,
// which Windows accepts: installDir + "Profiles/" + name, its files joined with "/".
Place AsTheTabsSeeIt(const std::wstring& installDir, const std::wstring& name);
// A folder as the registry records it.
inline Place AtFolder(std::wstring folder) { return {std::move(folder), L'\\'}; }

using FileExists = std::function<bool(const std::wstring&)>;
// Its settings file: Opera6.ini, else an earlier edition's Opera.ini when only that one is there.
std::wstring SettingsFileIn(const Place& place, const FileExists& exists);
// Its settings file as the tabs look for it: Opera6.ini when it is there, else Opera.ini (also
// when neither is).
std::wstring SettingsFileOrEarlier(const Place& place, const FileExists& exists);
// Both settings files it may have: Opera6.ini, and an earlier edition's Opera.ini.
inline std::vector<std::wstring> BothSettingsFiles(const Place& place) {
  return {place.File(L"Opera6.ini"), place.File(L"Opera.ini")};
}
// The settings file of an earlier edition, which the upgrade completes: Opera.ini.
inline std::wstring EarlierSettingsFile(const Place& place) { return place.File(L"Opera.ini"); }
// Its button list: button.dat.
inline std::wstring ButtonList(const Place& place) { return place.File(L"button.dat"); }

// Its own button file's name, name + "_buttons.ini", and that file in the button folder.
std::wstring OwnButtonFile(const std::wstring& name);
std::wstring OwnButtonFileIn(const std::wstring& buttonDir, const std::wstring& name);

}  // namespace kestrune::registry
