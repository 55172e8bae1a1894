#pragma once
// The program's command line: the window, the one-time fix, or one command run without a window
// (`kestrune.exe /list`, `/create NAME`, ...). Read by one plain function, so that every form of it
// is tested without running anything.

#include <string>
#include <string_view>

namespace kestrune::cli {

enum class Command {
  Window,       // no arguments: the window
  GrantAccess,  // `/grant-access FOLDER`, the one-time fix
  List,         // `/list`
  Create,       // `/create NAME [/from PROFILE] [/copy-all]`
  Rename,       // `/rename OLD NEW`
  Delete,       // `/delete NAME`
  Start,        // `/start NAME`
  Shortcut,     // `/shortcut NAME`
  Backup,       // `/backup NAME FILE [/cache]`
  Restore,      // `/restore FILE [NAME] [/shortcut]`
  Usage,        // `/?`
  Wrong,        // a usage error: `problem` says which, `word` names the word at fault
};

enum class Problem { None, UnknownCommand, UnknownSwitch, MissingArgument, ExtraArgument };

struct Request {
  Command command = Command::Window;
  Command named = Command::Window;  // what the first word names, also when the rest is Wrong
  std::wstring name;     // the profile (Rename: the old name; Restore: the name it gets, empty for the archived one)
  std::wstring newName;  // Rename
  std::wstring file;     // Backup and Restore: the archive; GrantAccess: the folder
  std::wstring from;     // Create: the Copy From profile, empty for the default install
  bool copyAll = false;  // Create
  bool cache = false;    // Backup
  bool shortcut = false; // Restore
  Problem problem = Problem::None;
  std::wstring word;
};

// `arguments`: the command line after the program's name, as wWinMain gets it. Blanks separate
// words; double quotes group blanks and make a word an argument even when it starts with a slash;
// backslashes are taken as they are, so that `"C:\Program Files\Opera\"` is a folder. Commands
// and switches are known in any letter case.
Request ParseCommandLine(std::wstring_view arguments);

}  // namespace kestrune::cli
