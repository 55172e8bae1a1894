// The command that starts the browser with a profile, and what the first tab's usage line shows.
#include "registry/ProfileStart.h"

#include <gtest/gtest.h>

namespace kestrune::registry {
namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

TEST(ProfileStart, TheCommandIsTheShortcutsOne) {
  struct Case {
    const char* what;
    const wchar_t* browserDir;
    const wchar_t* settingsFile;
    const wchar_t* commandLine;
  };
  const Case cases[] = {
      {"a profile", L"C:\\Opera", L"C:\\Opera\\Profiles\\Work\\Opera6.ini",
       L"\"C:\\Opera\\Opera.exe\" \"C:\\Opera\\Profiles\\Work\\Opera6.ini\""},
      // Blanks in either path stay inside their quotes: one program, one argument.
      {"blanks", L"C:\\Program Files\\Opera", L"D:\\My Profiles\\My Work\\Opera.ini",
       L"\"C:\\Program Files\\Opera\\Opera.exe\" \"D:\\My Profiles\\My Work\\Opera.ini\""},
      // The default install: the browser alone, no empty argument.
      {"the default install", L"C:\\Program Files\\Opera", L"", L"\"C:\\Program Files\\Opera\\Opera.exe\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StartCommand command = StartCommandFor(c.browserDir, c.settingsFile);
    EXPECT_EQ(Narrow(command.program), Narrow(std::wstring(c.browserDir) + L"\\Opera.exe"));
    EXPECT_EQ(Narrow(command.commandLine), Narrow(c.commandLine));
    // A profile's browser runs in the profile's folder, the default install's in its own.
    const std::wstring file = c.settingsFile;
    EXPECT_EQ(Narrow(command.workingDir), Narrow(file.empty() ? c.browserDir : file.substr(0, file.rfind(L'\\'))));
  }
}

TEST(ProfileStart, UsageLineShowsWhatTheSelectionHas) {
  struct Case {
    const char* what;
    Selected selected;
    bool size, lastUsed;  // wanted
    std::optional<std::wstring> sizeText, dateText;
    const wchar_t* line;
  };
  const Case cases[] = {
      {"a profile", Selected::Profile, true, true, L"1.20 MB", L"02/01/2027 16:20",
       L"Folder size: 1.20 MB     Last used: 02/01/2027 16:20"},
      // No settings file: the folder's size alone.
      {"a profile never used", Selected::Profile, true, true, L"512 bytes", L"", L"Folder size: 512 bytes"},
      {"a profile without its folder", Selected::Profile, true, true, std::nullopt, L"02/01/2027 16:20",
       L"Last used: 02/01/2027 16:20"},
      // The default install's folder is the whole browser: its settings file's date alone.
      {"the default install", Selected::DefaultInstall, false, true, std::nullopt, L"02/01/2027 16:20",
       L"Last used: 02/01/2027 16:20"},
      {"a name that is not registered", Selected::Nothing, false, false, std::nullopt, std::nullopt, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UsageWanted wanted = UsageFor(c.selected);
    EXPECT_EQ(wanted.size, c.size);
    EXPECT_EQ(wanted.lastUsed, c.lastUsed);
    Usage usage;
    if (wanted.size) usage.size = c.sizeText;
    if (wanted.lastUsed) usage.lastUsed = c.dateText;
    EXPECT_EQ(Narrow(UsageLine(usage, L"Folder size:", L"Last used:")), Narrow(c.line));
  }
  // A translation that leaves a label empty shows the value alone.
  EXPECT_EQ(Narrow(UsageLine({L"3 KB", L"today"}, L"", L"")), "3 KB     today");
}

}  // namespace
}  // namespace kestrune::registry
