#pragma once
// Whether a typed profile name can be used as it is: as one folder name below the browser folder,
// inside file names, as a section of Profiles.ini and in settings files written in the ANSI code
// page. Plain code; the code page comes in through the charset.

#include <string>
#include <vector>

#include "ini/IniDocument.h"

namespace kestrune::creation {

// Longest path the system takes without the long-path prefix.
inline constexpr size_t kMaxPathLength = 259;

// False for a name that is not one valid folder name (empty; a path separator, a character
// Windows refuses in file names or a control character; a reserved device name such as CON, NUL,
// COM1 or LPT1, also with an extension; a leading blank, a trailing blank or dot, so also "." and
// ".."), that Profiles.ini would not give back unchanged (a "]", which ends a section header;
// enclosing single quotes), that the code page cannot hold, or that names a section the program
// keeps for itself ("General", "Profiles", "Control" in any letter case, and "NULL").
bool IsUsableName(const std::wstring& name, const ini::Charset& charset);

// The folders that paths made from the name start with; an empty folder is not checked.
struct NameFolders {
  std::wstring browserDir;  // the profile folder is browserDir + "\Profiles\" + name
  std::wstring buttonDir;   // the custom button file is buttonDir + "\" + name + "_buttons.ini"
  std::wstring desktopDir;  // the shortcut is desktopDir + "\" + name + ".lnk"
};

// The longest path creation would build for `name`.
size_t LongestPath(const std::wstring& name, const NameFolders& folders);
inline bool PathsFit(const std::wstring& name, const NameFolders& folders) {
  return LongestPath(name, folders) <= kMaxPathLength;
}

// True when `name` equals one of `registered` in letter case only (an exact match is the plain
// taken-name case): such names would share one folder and one Profiles.ini section.
bool DiffersOnlyInCase(const std::vector<std::wstring>& registered, const std::wstring& name,
                       const ini::Charset& charset);

}  // namespace kestrune::creation
