#pragma once
// Starting the browser with a profile, and what the first tab tells of the selection: the size of
// its folder and when it was last used. Plain code.

#include <optional>
#include <string>

namespace kestrune::registry {

// A process to start: the program, its whole command line (the program in quotes first) and the
// folder it starts in.
struct StartCommand {
  std::wstring program, commandLine, workingDir;
};

// What the profile's desktop shortcut runs: the browser folder's Opera.exe with the settings file
// in quotes as its one argument, started in the profile's folder (the settings file's). Without a
// settings file (the default install) the browser alone, in its folder.
StartCommand StartCommandFor(const std::wstring& browserDir, const std::wstring& settingsFile);

// What the selector names, as far as the first tab's usage line goes.
enum class Selected { Nothing, DefaultInstall, Profile };

// What to work out for a selection: a profile's folder size and its settings file's date; for the
// default install its settings file's date alone (its folder is the whole browser); nothing for a
// name that is not registered.
struct UsageWanted {
  bool size = false, lastUsed = false;
};
UsageWanted UsageFor(Selected selected);

// The usage line from what was found, each part with its label; a part not found is left out.
struct Usage {
  std::optional<std::wstring> size, lastUsed;
};
std::wstring UsageLine(const Usage& usage, const std::wstring& sizeLabel, const std::wstring& lastUsedLabel);

}  // namespace kestrune::registry
