// The one-time fix of an install the user may not write: its command line, what it opens up, and
// where Windows kept the browser's own copies of the files.
#include <gtest/gtest.h>

#include <set>

#include <string>
#include <vector>

#include "platform/InstallAccess.h"
#include "platform/LetterCase.h"

using namespace kestrune::access;

namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

TEST(InstallAccess, CommandLine) {
  using Mode = CommandLine::Mode;
  const struct {
    const wchar_t* arguments;
    Mode mode;
    const wchar_t* folder;
  } cases[] = {
      {L"", Mode::Window, L""},
      {L"   ", Mode::Window, L""},
      {L"/grant-access \"C:\\Program Files (x86)\\Opera\"", Mode::GrantAccess, L"C:\\Program Files (x86)\\Opera"},
      // A backslash before the closing quote is part of the folder, not an escaped quote.
      {L"/grant-access \"C:\\Program Files\\Opera\\\"", Mode::GrantAccess, L"C:\\Program Files\\Opera\\"},
      {L"/GRANT-ACCESS C:\\Opera", Mode::GrantAccess, L"C:\\Opera"},
      {L"  /grant-access\t\"D:\\O p\"  ", Mode::GrantAccess, L"D:\\O p"},
      {L"/grant-access", Mode::Unknown, L""},
      {L"/grant-access \"\"", Mode::Unknown, L""},
      {L"/grant-access C:\\Program Files\\Opera", Mode::Unknown, L""},  // unquoted blanks: three words
      {L"/grant C:\\Opera", Mode::Unknown, L""},
      {L"C:\\Opera\\Opera6.ini", Mode::Unknown, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.folder, c.folder);
  }
  // What the window starts elevated is read back as the same folder, with or without its backslash.
  for (const wchar_t* folder : {L"C:\\Program Files (x86)\\Opera\\", L"C:\\Program Files (x86)\\Opera"}) {
    const CommandLine line = ParseCommandLine(GrantAccessArguments(folder));
    EXPECT_EQ(line.mode, Mode::GrantAccess);
    EXPECT_EQ(line.folder, L"C:\\Program Files (x86)\\Opera");
  }
}

TEST(InstallAccess, ExitCodesCarryTheKindAndTheSystemsCode) {
  EXPECT_EQ(ExitCode(Failure::None, 5), 0u);
  for (Failure f : {Failure::BadCommandLine, Failure::NotAFolder, Failure::AccessEntries, Failure::VirtualStore})
    for (unsigned long code : {0ul, 5ul, 32ul, 1223ul}) {
      const unsigned long exit = ExitCode(f, code);
      EXPECT_NE(exit, 0u);
      EXPECT_EQ(FailureOf(exit), f);
      EXPECT_EQ(SystemCodeOf(exit), code);
    }
  // A code that is not one of the fix's (a crash, a program that is not ours) is a failure too.
  EXPECT_EQ(FailureOf(1), Failure::BadCommandLine);
  EXPECT_EQ(FailureOf(0xC0000005), Failure::BadCommandLine);
  EXPECT_EQ(SystemCodeOf(0xC0000005), 0xC0000005u);
}

TEST(InstallAccess, WhatTheFixOpensUp) {
  const std::wstring install = L"C:\\Program Files (x86)\\Opera\\";
  const std::vector<Entry> entries = {
      {L"Opera.exe", false},   {L"kestrune.exe", false}, {L"Opera6.ini", false},  {L"PROFILES.INI", false},
      {L"button.dat", false},  {L"opera6.adr", false},   {L"contacts.adr", false}, {L"opera6.win", false},
      {L"Buttons", true},      {L"MyButtons", true},     {L"Program", true},       {L"Mail", true},
      {L"Profiles", true},     {L"hook.dll", false},     {L"readme.txt", false},   {L"Vazozur.ini", false},
      {L"search.ini", false},  {L"launch.EXE", false},
  };
  const std::vector<std::wstring> values = {
      L"C:\\Program Files (x86)\\Opera\\Opera6.adr",  // another letter case than the listing
      L"c:/program files (x86)/opera/contacts.adr",  // forward slashes, lower case
      L"C:\\Program Files (x86)\\Opera\\opera6.win",
      L"C:\\Program Files (x86)\\Opera\\Mail\\",          // a folder the settings name: not opened
      L"C:\\Program Files (x86)\\Opera\\Program\\Plugins",  // program folders never
      L"C:\\Program Files (x86)\\Opera\\hook.dll",          // a library the settings name
      L"C:\\Program Files (x86)\\Opera\\launch.exe",
      L"C:\\Program Files (x86)\\Opera\\Mail\\inbox.mbs",  // below the install: its folder is not opened
      L"C:\\Program Files (x86)\\Opera\\",                 // the install itself
      L"C:\\Program Files (x86)\\Opera",
      L"D:\\elsewhere\\search.ini",  // a file outside that has a name of the install's
      L"C:\\Program Files (x86)\\Opera\\missing.adr",  // named but not there
      L"Yes",
      L"",
  };
  const std::vector<Target> targets = GrantTargets(install, entries, L"C:\\Program Files (x86)\\Opera\\MyButtons\\", values);
  auto has = [&](const std::wstring& name, bool folder) {
    for (const Target& t : targets)
      if (t.path == install + name) return t.folder == folder;
    return false;
  };
  const struct {
    const wchar_t* name;
    bool folder, gets;
  } cases[] = {
      {L"Profiles", true, true},
      {L"MyButtons", true, true},  // the button folder the settings name
      {L"Buttons", true, false},   // not the one they name
      {L"PROFILES.INI", false, true},
      {L"button.dat", false, true},
      {L"Opera6.ini", false, true},
      {L"opera6.adr", false, true},  // spelt as the listing spells it
      {L"contacts.adr", false, true},
      {L"opera6.win", false, true},
      {L"Opera.exe", false, false},
      {L"kestrune.exe", false, false},
      {L"hook.dll", false, false},
      {L"launch.EXE", false, false},
      {L"Program", true, false},
      {L"Mail", true, false},
      {L"readme.txt", false, false},
      {L"Vazozur.ini", false, false},  // the translation is the user's to put there, not the program's to write
      {L"search.ini", false, false},
      {L"missing.adr", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    EXPECT_EQ(has(c.name, c.folder), c.gets);
  }
  EXPECT_EQ(targets.size(), 8u);
  for (const Target& t : targets) {
    SCOPED_TRACE(Narrow(t.path));
    EXPECT_NE(t.path + L"\\", install);
    EXPECT_EQ(t.path.rfind(install, 0), 0u);
    EXPECT_EQ(t.path.find(L'\\', install.size()), std::wstring::npos);
  }
}

TEST(InstallAccess, WhatAFreshInstallNeedsMade) {
  // Neither Profiles\ nor Profiles.ini yet, no button folder named: the fix makes the first two,
  // which the user could not; `Buttons` is the button folder when the settings name none.
  const std::wstring install = L"C:\\Opera\\";
  const std::vector<Target> targets =
      GrantTargets(install, {{L"Opera.exe", false}, {L"Opera.ini", false}, {L"Buttons", true}}, L"", {});
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_EQ(targets[0].path, L"C:\\Opera\\Profiles");
  EXPECT_TRUE(targets[0].folder);
  EXPECT_EQ(targets[1].path, L"C:\\Opera\\Buttons");
  EXPECT_TRUE(targets[1].folder);
  EXPECT_EQ(targets[2].path, L"C:\\Opera\\Profiles.ini");
  EXPECT_FALSE(targets[2].folder);
  EXPECT_EQ(targets[3].path, L"C:\\Opera\\Opera.ini");
  // A file where Profiles\ should be is not made a folder of; a relative button folder counts.
  const std::vector<Target> odd = GrantTargets(install, {{L"Profiles", false}, {L"Knoepfe", true}}, L"Knoepfe", {});
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].path, L"C:\\Opera\\Knoepfe");
  EXPECT_EQ(odd[1].path, L"C:\\Opera\\Profiles.ini");
}

TEST(InstallAccess, VirtualStorePath) {
  const std::wstring local = L"C:\\Users\\ann\\AppData\\Local";
  const struct {
    const wchar_t* path;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\Program Files (x86)\\Opera\\Opera6.ini",
       L"C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Opera\\Opera6.ini"},
      {L"d:\\Opera\\Profiles.ini", L"C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Opera\\Profiles.ini"},  // any drive
      {L"C:\\PROGRAM FILES\\Opera\\", L"C:\\Users\\ann\\AppData\\Local\\VirtualStore\\PROGRAM FILES\\Opera\\"},  // case kept
      {L"C:/Program Files/Opera/button.dat", L"C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files\\Opera\\button.dat"},
      {L"\\\\?\\C:\\Opera\\x.ini", L"C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Opera\\x.ini"},
      {L"\\\\server\\share\\Opera\\Opera6.ini", L""},  // network paths are never virtualized
      {L"\\\\?\\UNC\\server\\share\\Opera6.ini", L""},
      {L"Opera\\Opera6.ini", L""},
      {L"C:Opera6.ini", L""},
      {L"1:\\Opera", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(VirtualStorePath(local, c.path), c.expected);
  }
  EXPECT_EQ(VirtualStorePath(local + L"\\", L"C:\\O\\a"), local + L"\\VirtualStore\\O\\a");
  EXPECT_EQ(VirtualStorePath(L"", L"C:\\O\\a"), L"");
}

TEST(InstallAccess, WhatTheBrowserSees) {
  const std::wstring local = L"C:\\Users\\ann\\AppData\\Local";
  const std::wstring store = local + L"\\VirtualStore\\Program Files\\Opera";
  const std::set<std::wstring> copies = {store + L"\\Opera6.ini", store + L"\\Profiles\\Home"};
  // As the file system finds them: letter case aside.
  auto exists = [&](const std::wstring& p) {
    for (const std::wstring& c : copies)
      if (kestrune::fold::SameFileName(c, p)) return true;
    return false;
  };
  const std::wstring install = L"C:\\Program Files\\Opera\\";
  const struct {
    const wchar_t* path;
    std::wstring seen;
  } cases[] = {
      {L"C:\\Program Files\\Opera\\Opera6.ini", store + L"\\Opera6.ini"},
      {L"c:/program files/opera/Opera6.ini", local + L"\\VirtualStore\\program files\\opera\\Opera6.ini"},
      {L"C:\\Program Files\\Opera\\Profiles\\Home", store + L"\\Profiles\\Home"},
      {L"C:\\Program Files\\Opera\\Profiles.ini", L"C:\\Program Files\\Opera\\Profiles.ini"},  // no copy
      {L"C:\\Program Files\\Opera2\\Opera6.ini", L"C:\\Program Files\\Opera2\\Opera6.ini"},  // not inside
      {L"C:\\Program Files\\Opera", L"C:\\Program Files\\Opera"},                                 // the folder itself
      {L"D:\\Program Files\\Opera\\Opera6.ini", L"D:\\Program Files\\Opera\\Opera6.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(BrowserPathOf(c.path, install, local, exists), c.seen);
  }
  EXPECT_EQ(BrowserPathOf(L"C:\\Program Files\\Opera\\Opera6.ini", install, L"", exists),
            L"C:\\Program Files\\Opera\\Opera6.ini");
}

}  // namespace
