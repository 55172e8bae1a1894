#include "registry/ProfileFiles.h"

#include "registry/RunningProfiles.h"

namespace kestrune::registry {

shell::Shortcut ShortcutFor(const std::wstring& browserDir, const std::wstring& settingsFile) {
  return {browserDir + L"\\Opera.exe", L"\"" + settingsFile + L"\"", browserDir};
}

bool StartsProfile(const shell::Shortcut& shortcut, const std::wstring& browserDir, const std::wstring& settingsFile) {
  // A shortcut is a command line the shell has not run yet; relative parts start in its folder.
  ProfileQuery query{browserDir + L"\\Opera.exe", {settingsFile}, false,
                     shortcut.workingDir.empty() ? browserDir : shortcut.workingDir};
  return RunsProfile({shortcut.target, L"\"" + shortcut.target + L"\" " + shortcut.arguments}, query);
}

}  // namespace kestrune::registry
