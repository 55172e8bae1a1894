#pragma once
// Which profile a running browser uses, from its program and its command line. The browser writes
// its settings file when it closes, so a change made meanwhile to that profile would be lost, and
// its folder cannot be moved from under it. Plain code: the processes come in as text.

#include <functional>
#include <string>
#include <vector>

namespace kestrune::registry {

// The arguments of a command line as the system's own splitting gives them: the program name
// ends at the next quote when it starts with one, else at the first blank; later arguments follow
// the backslash and quote rules (2n backslashes and a quote: n backslashes, the quote toggles
// quoting; 2n+1 and a quote: n backslashes and a literal quote; "" inside quotes: one quote).
// An unquoted program name may hold blanks, as the system tries the leading parts that end at a
// blank in turn: with `isProgram`, the shortest such part it accepts is the program name (the
// first blank ends it when it accepts none).
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine,
                                           const std::function<bool(const std::wstring&)>& isProgram = {});

// A path in one form for comparing: quotes dropped, "/" taken for "\", a relative path joined to
// `base` (a path starting with "\" to the drive of `base`), "." and ".." parts resolved, doubled
// separators and a trailing separator dropped, the trailing dots and blanks of each part dropped
// as the system drops them, and letters in upper case. Empty for an empty path.
std::wstring ComparablePath(const std::wstring& path, const std::wstring& base);

// Two paths that name the same file, letter case aside (each as ComparablePath with `base`).
bool SamePath(const std::wstring& a, const std::wstring& b, const std::wstring& base);

// A running process as the system shows it.
struct BrowserProcess {
  std::wstring program;           // full path of its program file; empty when it could not be read
  std::wstring commandLine;       // empty when it could not be read
  std::wstring currentDirectory;  // its working folder; empty when it could not be read
};

// The long form of a full path whose names may be 8.3 short names ("PROGRA~1"); empty when it
// cannot be had (the path does not exist). The system's lookup on Windows.
using LongPathOf = std::function<std::wstring(const std::wstring& fullPath)>;
// A full path with its short names in their long form: the whole path's, else that of its longest
// leading folder that exists, with the rest as it was; the path itself when nothing can be had.
std::wstring LongPathForm(const std::wstring& fullPath, const LongPathOf& longPath);

// What the profile to look for is: the paths its settings file may have (any that exists is the
// one), whether it is the default install (which the browser uses when started without a
// settings file), the browser's program and its folder.
struct ProfileQuery {
  std::wstring browserProgram;               // the browser folder + "\Opera.exe"
  std::vector<std::wstring> settingsFiles;
  bool defaultInstall = false;
  std::wstring base;                         // the browser folder, where its shortcuts start it
};

// True when the process is the browser running with that profile: its program is the browser's
// (the program path, else the first argument), and an argument names one of the settings files,
// or, for the default install, no argument names a settings file (an ".ini" file) at all. A
// process whose command line cannot be read is not known to run any.
// Relative arguments start in the process's working folder (the browser folder when that is not
// known); both sides' paths are compared in their long form when `longPath` is given.
bool RunsProfile(const BrowserProcess& process, const ProfileQuery& query, const LongPathOf& longPath = {});

// Whether a browser runs the profile: known to (Yes), or maybe (Unseen), when a process of the
// browser's file name is one whose command line cannot be read (another user's or session's, a
// protected one) and whose program is the browser's or cannot be read either: it may run any
// profile. Yes wins over Unseen.
enum class Running { No, Yes, Unseen };
Running WhetherRunning(const std::vector<BrowserProcess>& processes, const ProfileQuery& query, const LongPathOf& longPath = {});

}  // namespace kestrune::registry
