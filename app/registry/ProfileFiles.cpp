/*
 * Builds and recognises a profile's desktop shortcut, and decides whether its button file may go
 * with it.
 */
#include "registry/ProfileFiles.h"

#include "registry/ProfilePlace.h"
#include "registry/RunningProfiles.h"

namespace kestrune::registry {

// The quotes keep a settings path with blanks one argument.
shell::Shortcut ShortcutFor(const std::wstring& browserDir, const std::wstring& settingsFile) {
  return {browserDir + L"\\Opera.exe", L"\"" + settingsFile + L"\"", browserDir};
}

bool StartsProfile(const shell::Shortcut& shortcut, const std::wstring& browserDir, const std::wstring& settingsFile,
                   const LongPathOf& longPath) {
  // A shortcut is a command line the shell has not run yet; relative parts start in its folder.
  const ProfileQuery query{browserDir + L"\\Opera.exe", {settingsFile}, false, browserDir};
  // The target is put in quotes before the arguments to form a full command line, so RunsProfile
  // judges the shortcut by the same rules as a running process.
  return RunsProfile({shortcut.target, L"\"" + shortcut.target + L"\" " + shortcut.arguments, shortcut.workingDir}, query, longPath);
}

std::wstring OwnButtonFileToRecycle(const std::wstring& name, const ButtonFileName& own,
                                    const std::vector<ButtonFileName>& others) {
  // For "Work", a `set` of "Work_buttons.ini" passes; a file of another name is left alone.
  if (own.dir.empty() || !SamePath(own.set, OwnButtonFile(name), own.dir)) return L"";
  const std::wstring path = own.dir + L"\\" + own.set;
  for (const ButtonFileName& other : others)
    if (!other.dir.empty() && !other.set.empty() && SamePath(other.dir + L"\\" + other.set, path, own.dir)) return L"";
  return path;
}

}  // namespace kestrune::registry
