#pragma once
// The files a profile owns outside its folder: the desktop shortcut that starts the browser with
// its settings file, and its own button file. Plain code.

#include <string>
#include <vector>

#include "platform/Shortcut.h"
#include "registry/RunningProfiles.h"

namespace kestrune::registry {

// The shortcut creation makes: the browser folder's Opera.exe with the settings file in quotes as
// its one argument, started in the browser folder.
shell::Shortcut ShortcutFor(const std::wstring& browserDir, const std::wstring& settingsFile);

// True when the shortcut starts the browser of `browserDir` with `settingsFile` (compared as
// paths, letter case aside, quotes stripped), as the browser would be found running with it.
bool StartsProfile(const shell::Shortcut& shortcut, const std::wstring& browserDir, const std::wstring& settingsFile,
                   const LongPathOf& longPath = {});

// A button file as a profile's settings file names it: its folder and its file name.
struct ButtonFileName {
  std::wstring dir, set;
};

// The profile's own button file that goes with it when it is deleted: name + "_buttons.ini" in its
// button folder, when its settings file names that file (letter case aside, as file names
// compare) and none of `others` (the other profiles' and the default install's) names it too.
// Empty when there is none.
std::wstring OwnButtonFileToRecycle(const std::wstring& name, const ButtonFileName& own,
                                    const std::vector<ButtonFileName>& others);

}  // namespace kestrune::registry
