#pragma once
// The files a profile owns outside its folder: the desktop shortcut that starts the browser with
// its settings file, and its own button file. Plain code.

#include <string>

#include "platform/Shortcut.h"

namespace kestrune::registry {

// The shortcut creation makes: the browser folder's Opera.exe with the settings file in quotes as
// its one argument, started in the browser folder.
shell::Shortcut ShortcutFor(const std::wstring& browserDir, const std::wstring& settingsFile);

// True when the shortcut starts the browser of `browserDir` with `settingsFile` (compared as
// paths, letter case aside, quotes stripped), as the browser would be found running with it.
bool StartsProfile(const shell::Shortcut& shortcut, const std::wstring& browserDir, const std::wstring& settingsFile);

}  // namespace kestrune::registry
