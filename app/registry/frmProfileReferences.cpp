// What other profiles and the desktop hold of a profile: the settings files that may point into
// its folder, and the shortcuts that start the browser with it.
#include "frmProfile.h"
#include "ini/IniDocument.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Shortcut.h"
#include "registry/ProfileFiles.h"
#include "registry/ProfilePlace.h"
#include "registry/Registry.h"

namespace kestrune {

std::vector<TfrmProfile::SettingsFileOf> TfrmProfile::SettingsFilesBesides(const std::wstring& name) {
  std::vector<SettingsFileOf> files;
  // One accessor of the registry for every profile's place.
  const IniFile registryFile(installDir + L"Profiles.ini");
  std::vector<std::wstring> names;
  if (desktop::FileExists(registryFile.FileName())) names = registry::ProfileNames(registryFile, false);
  for (const std::wstring& other : names) {
    if (other == name || other.empty()) continue;
    const ProfilePlace place = PlaceOf(other, registryFile);
    for (const std::wstring& file : registry::BothSettingsFiles(registry::AtFolder(place.profileDir)))
      if (desktop::FileExists(file)) files.push_back({other, file});
  }
  if (desktop::FileExists(mainIniPath)) files.push_back({registry::kDefaultInstallName, mainIniPath});
  return files;
}

std::vector<std::wstring> TfrmProfile::ShortcutsStarting(const ProfilePlace& place) {
  std::vector<std::wstring> links;
  const std::vector<std::wstring> settings = registry::BothSettingsFiles(registry::AtFolder(place.profileDir));
  try {
    const std::wstring desktopDir = shell::DesktopFolder();
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((desktopDir + L"\\*.lnk").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return links;
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::wstring link = desktopDir + L"\\" + fd.cFileName;
      try {
        const shell::Shortcut shortcut = shell::LoadShortcut(link);
        for (const std::wstring& file : settings)
          if (registry::StartsProfile(shortcut, place.browserDir, file, desktop::LongPath)) {
            links.push_back(link);
            break;
          }
      } catch (const Error&) {
        // A shortcut that cannot be read is not the profile's.
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  } catch (const Error&) {
    // No desktop, no shortcut.
  }
  return links;
}

ini::Document TfrmProfile::LoadDocument(const std::wstring& path) {
  std::string bytes;
  if (desktop::FileExists(path) && !files::ReadAll(path, bytes))
    throw CannotOpen(path, GetLastError());
  return ini::Document(std::move(bytes), AnsiCharset());
}

}  // namespace kestrune
