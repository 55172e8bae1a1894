#pragma once
// A command of the command line run without showing a window: the window's own handlers on a
// main window that is made but never shown, with the boxes going to the console.

#include <string>

#include "cli/CommandLine.h"

namespace kestrune::cli {

// Runs `request` (any command but Window and GrantAccess) for the install of the program
// `programPath`. Returns the exit code (Exit).
int RunCommand(const Request& request, const std::wstring& programPath);

}  // namespace kestrune::cli
