#pragma once
// The programs running on the desktop, with their program files and command lines.

#include <functional>
#include <string>
#include <vector>

namespace kestrune::desktop {

struct RunningProgram {
  unsigned long id = 0;
  std::wstring program;           // full path of the program file; empty when the system would not say
  std::wstring commandLine;       // empty when it could not be read
  std::wstring currentDirectory;  // its working folder, from its parameters block; empty when it could not be read
};

// How a command line is read: from the system's own query where the system has one (Windows 8.1
// and later), else from the process's parameters block; or from the parameters block only.
enum class CommandLineRead { Best, ParametersBlock };

// The running processes whose program file has this name (letter case aside), in the order the
// system lists them. Processes that end meanwhile or cannot be opened are listed with what could
// be read of them.
std::vector<RunningProgram> ProgramsNamed(const std::wstring& fileName, CommandLineRead how = CommandLineRead::Best);

namespace testing {
// Lists the chosen processes as those of another user's session are listed: with nothing read of
// them but their id. An empty function ends it.
void SetUnreadable(std::function<bool(unsigned long id)> unreadable);
}  // namespace testing

}  // namespace kestrune::desktop
