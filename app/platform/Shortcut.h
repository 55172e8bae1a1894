#pragma once
// Desktop shortcuts, made through the shell's link object.

#include <string>

namespace kestrune::shell {

// The current user's desktop folder as the shell knows it, made when missing. Throws Error when
// the system has none.
std::wstring DesktopFolder();
// The user's Documents folder; empty when the system has none.
std::wstring DocumentsFolder();

struct Shortcut {
  std::wstring target;      // the program the shortcut starts
  std::wstring arguments;   // its command line after the program
  std::wstring workingDir;  // the folder it starts in
};

// Writes `link` (a ".lnk" path), replacing one of that name. Throws Error on failure.
void SaveShortcut(const std::wstring& link, const Shortcut& shortcut);

// Reads a shortcut back. Throws Error when it cannot be loaded.
Shortcut LoadShortcut(const std::wstring& link);

}  // namespace kestrune::shell
