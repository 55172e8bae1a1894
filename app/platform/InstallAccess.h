#pragma once
// An install folder the user may not write (Program Files under a standard user): the plain rules
// of the one-time fix that opens its profiles and settings to the Users group, run elevated as
// `kestrune.exe /grant-access "<install folder>"`. Plain code, built natively.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::access {

// What the command line asks for: the window, the one-time fix of a folder, or something the
// program does not understand (it then does nothing and ends with kBadCommandLine).
struct CommandLine {
  enum class Mode { Window, GrantAccess, Unknown } mode = Mode::Window;
  std::wstring folder;  // for GrantAccess
};
// `arguments`: the command line after the program's name, as wWinMain gets it. Double quotes
// group blanks; backslashes are taken as they are, so that `"C:\Program Files\Opera\"` is a folder.
CommandLine ParseCommandLine(std::wstring_view arguments);
// The arguments that ParseCommandLine reads back as the fix of `folder`.
std::wstring GrantAccessArguments(const std::wstring& folder);

// The exit code of the fix: 0 done; otherwise the kind of failure in the upper half and the
// system's code of it (0 when none) in the lower half.
enum class Failure : unsigned long { None = 0, BadCommandLine = 1, NotAFolder = 2, AccessEntries = 3, VirtualStore = 4 };
unsigned long ExitCode(Failure failure, unsigned long systemCode);
// A code that is none of the fix's (a crash) is BadCommandLine, and its system code is the whole code.
Failure FailureOf(unsigned long exitCode);
unsigned long SystemCodeOf(unsigned long exitCode);

// An entry of the install folder as a listing gives it.
struct Entry {
  std::wstring name;
  bool folder = false;
};
// A file or folder that gets the Users group's Modify entry; folders pass it on to what they hold.
struct Target {
  std::wstring path;  // full path, without a trailing backslash
  bool folder = false;
};
// The targets of the fix in the install folder `installDir` (with its trailing backslash):
// `Profiles\` and the button folder (`buttonDir` as the settings name it, else `Buttons`) when they
// are folders directly in the install; `Profiles.ini`, `button.dat`, the settings files
// (`Opera6.ini`, `Opera.ini`) and every file of the install that a value of the settings
// (`settingsValues`) names. Never the install folder itself, nothing outside or below it, and no
// program file (.exe, .dll and the like). Names match without regard to letter case; the listing's
// spelling is kept. `Profiles` and `Profiles.ini` are targets even when missing, since the fix
// makes them: the user could not.
std::vector<Target> GrantTargets(const std::wstring& installDir, const std::vector<Entry>& entries,
                                 const std::wstring& buttonDir, const std::vector<std::wstring>& settingsValues);
// True for a file the program never opens up: programs and libraries.
bool IsProgramFile(const std::wstring& name);

// Where Windows keeps the copy of `path` it made for a program under file virtualization:
// `<localAppData>\VirtualStore\<path without its drive>`. Empty for a path without a drive letter
// (a network path, a relative path): those are never virtualized. The path keeps its letter case.
std::wstring VirtualStorePath(const std::wstring& localAppData, const std::wstring& path);

// The copy in VirtualStore that stands for `path` when `path` lies inside `installDir` (letter case
// and either slash aside) and `exists` finds that copy; empty otherwise.
std::wstring BrowserCopyOf(const std::wstring& path, const std::wstring& installDir, const std::wstring& localAppData,
                           const std::function<bool(const std::wstring&)>& exists);
// The path the browser uses for `path`: its VirtualStore copy when there is one, else `path`.
inline std::wstring BrowserPathOf(const std::wstring& path, const std::wstring& installDir,
                                  const std::wstring& localAppData, const std::function<bool(const std::wstring&)>& exists) {
  std::wstring copy = BrowserCopyOf(path, installDir, localAppData, exists);
  return copy.empty() ? path : copy;
}

}  // namespace kestrune::access
