/*
 * Derives a start command from the data of the profile's shortcut, picks which facts to gather for
 * a selection and joins those found into one line of text; the three functions share no state.
 */
#include "registry/ProfileStart.h"

#include "registry/ProfileFiles.h"

namespace kestrune::registry {

StartCommand StartCommandFor(const std::wstring& browserDir, const std::wstring& settingsFile) {
  // The shortcut's program and argument; a profile's browser runs in the profile's own folder.
  const shell::Shortcut shortcut = ShortcutFor(browserDir, settingsFile);
  StartCommand command{shortcut.target, L"\"" + shortcut.target + L"\"", shortcut.workingDir};
  if (!settingsFile.empty()) {
    command.commandLine += L" " + shortcut.arguments;
    // A settings file given without a folder has no separator and leaves the shortcut's working
    // folder in place.
    const size_t slash = settingsFile.find_last_of(L"\\/");
    if (slash != std::wstring::npos) command.workingDir = settingsFile.substr(0, slash);
  }
  return command;
}

UsageWanted UsageFor(Selected selected) {
  switch (selected) {
    case Selected::Profile: return {true, true};
    case Selected::DefaultInstall: return {false, true};
    case Selected::Nothing: break;
  }
  return {};
}

std::wstring UsageLine(const Usage& usage, const std::wstring& sizeLabel, const std::wstring& lastUsedLabel) {
  std::wstring line;
  auto add = [&line](const std::wstring& label, const std::optional<std::wstring>& value) {
    if (!value || value->empty()) return;
    // The gap goes in only between two parts, so a line with just one has no leading blanks.
    if (!line.empty()) line += L"     ";
    line += label.empty() ? *value : label + L" " + *value;
  };
  add(sizeLabel, usage.size);
  add(lastUsedLabel, usage.lastUsed);
  return line;
}

}  // namespace kestrune::registry
