// Reading a running program's file and command line, both ways the system offers.
#include <gtest/gtest.h>

#include "StandIn.h"
#include "TestFiles.h"
#include "platform/Folders.h"
#include "platform/Processes.h"

namespace kestrune::testing {
namespace {

TEST(Processes, ProgramAndCommandLineOfARunningBrowser) {
  const std::wstring folder = testfiles::MakeTempFolder(L"processes");
  const std::wstring program = folder + L"Opera.exe";
  ASSERT_TRUE(CopyFileW(StandInProgram().c_str(), program.c_str(), FALSE));
  // Quotes, a backslash before a quote, a blank and a letter beyond the code page.
  const std::wstring line = L"\"" + program + L"\" \"C:\\Some Where\\Profiles\\W\u00f6rk \u0416\\Opera6.ini\" a\\\"b";
  // Started in a folder of its own, as a shortcut may start it.
  const std::wstring working = folder + L"W\u00f6rk \u0416\\";
  ASSERT_TRUE(CreateDirectoryW(working.c_str(), nullptr));
  {
    StandInBrowser browser(program, line, working);
    ASSERT_TRUE(browser.Started());
    const DWORD id = browser.Id();
    for (desktop::CommandLineRead how : {desktop::CommandLineRead::Best, desktop::CommandLineRead::ParametersBlock}) {
      SCOPED_TRACE(how == desktop::CommandLineRead::Best ? "best" : "parameters block");
      bool found = false;
      // The name is asked for in another case than the file's, so the match must ignore case.
      for (const desktop::RunningProgram& p : desktop::ProgramsNamed(L"OPERA.exe", how)) {
        if (p.id != id) continue;
        found = true;
        EXPECT_EQ(p.commandLine, line);
        // Compared exactly, so the folder must come back with its closing backslash.
        EXPECT_EQ(p.currentDirectory, working);
        EXPECT_EQ(CompareStringOrdinal(p.program.c_str(), -1, program.c_str(), -1, TRUE), CSTR_EQUAL);
      }
      EXPECT_TRUE(found) << "the stand-in's exit code: " << browser.ExitCode();
    }
    browser.End();
    for (const desktop::RunningProgram& p : desktop::ProgramsNamed(L"Opera.exe")) EXPECT_NE(p.id, id);
  }
  RemoveDirectoryW(working.c_str());
  testfiles::RemoveFolder(folder);
}

TEST(Processes, ShortNamesInTheirLongForm) {
  const std::wstring folder = testfiles::MakeTempFolder(L"long names");
  const std::wstring file = folder + L"Settings of W\u00f6rk.ini";
  testfiles::WriteBytes(file, "[User Prefs]\r\n");
  std::wstring shortFile(32768, L'\0');
  // The call returns the length without the closing null, or 0 on failure, which leaves an empty
  // string for the next check to catch.
  shortFile.resize(GetShortPathNameW(file.c_str(), &shortFile[0], static_cast<DWORD>(shortFile.size())));
  ASSERT_FALSE(shortFile.empty());
  // A volume that makes no short names gives the long one back, blanks and all, and the test stops
  // here.
  ASSERT_EQ(shortFile.find(L' '), std::wstring::npos) << "a short name has no blanks";
  EXPECT_EQ(CompareStringOrdinal(desktop::LongPath(shortFile).c_str(), -1, file.c_str(), -1, TRUE), CSTR_EQUAL);
  EXPECT_EQ(desktop::LongPath(folder + L"missing\\Opera6.ini"), L"");
  DeleteFileW(file.c_str());
  testfiles::RemoveFolder(folder);
}

}  // namespace
}  // namespace kestrune::testing
