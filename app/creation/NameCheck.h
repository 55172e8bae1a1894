#pragma once
// Whether a typed profile name can be used as it is: as one folder name below the browser folder,
// inside file names, as a section of Profiles.ini and in settings files written in the ANSI code
// page. Plain code; the code page comes in through the charset.

#include <string>
#include <vector>

#include "ini/IniDocument.h"
#include "lang/UiTexts.h"

namespace kestrune::creation {

// Longest path the system takes without the long-path prefix.
inline constexpr size_t kMaxPathLength = 259;

// The rule a name breaks, so that the user is told which one. Checked in this order.
enum class NameProblem {
  None,
  Character,   // empty, a path separator, a character Windows refuses in file names, a control
               // character, or a "]", which would end the section header in Profiles.ini
  Ends,        // a leading blank (Profiles.ini would trim it), a trailing blank or dot (so also
               // "." and "..")
  Quoted,      // enclosing single quotes, which Profiles.ini would strip
  Device,      // a reserved device name such as CON, NUL, COM1 or LPT1, also with an extension
  OwnSection,  // a section the program keeps for itself ("General", "Profiles", "Control" in any
               // letter case, and "NULL")
  CodePage,    // a character the code page cannot hold
};
NameProblem CheckName(const std::wstring& name, const ini::Charset& charset);

// A name that breaks none of the rules above.
inline bool IsUsableName(const std::wstring& name, const ini::Charset& charset) {
  return CheckName(name, charset) == NameProblem::None;
}

// Every file is first written to a temporary copy beside it, named after it:
// "Opera6.ini~kst1a2b3c4d.tmp" is that many characters longer than the file's own path.
inline constexpr size_t kTemporaryCopyExtra = 16;

// The folders that paths made from the name start with; an empty folder is not checked.
struct NameFolders {
  std::wstring browserDir;  // the profile folder is browserDir + "\Profiles\" + name
  std::wstring buttonDir;   // the custom button file is buttonDir + "\" + name + "_buttons.ini"
  std::wstring desktopDir;  // the shortcut is desktopDir + "\" + name + ".lnk"
};

// The longest path creation would build for `name`, the temporary copies of its files included.
size_t LongestPath(const std::wstring& name, const NameFolders& folders);
inline bool PathsFit(const std::wstring& name, const NameFolders& folders) {
  return LongestPath(name, folders) <= kMaxPathLength;
}

// True when `name` equals one of `registered` in letter case only (an exact match is the plain
// taken-name case): such names would share one folder and one Profiles.ini section.
bool DiffersOnlyInCase(const std::vector<std::wstring>& registered, const std::wstring& name,
                       const ini::Charset& charset);

// The message of a rule of CheckName.
lang::Msg MessageOf(NameProblem problem);

// Why a name cannot be given to a new profile or to one renamed, among the names of `registered`
// (the other profiles): empty, "Opera", "Opera 6", taken (exactly or in letter case alone), or a
// rule of CheckName. Empty when it can be. The one check of creation and rename.
std::wstring NameRefusal(const std::wstring& name, const std::vector<std::wstring>& registered,
                         const ini::Charset& charset, const std::vector<std::wstring>& messages);

}  // namespace kestrune::creation
