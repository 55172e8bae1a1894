// Reading a running program's file and command line, both ways the system offers.
#include <gtest/gtest.h>

#include "StandIn.h"
#include "TestFiles.h"
#include "platform/Processes.h"

namespace kestrune::testing {
namespace {

TEST(Processes, ProgramAndCommandLineOfARunningBrowser) {
  const std::wstring folder = testfiles::MakeTempFolder(L"processes");
  const std::wstring program = folder + L"Opera.exe";
  ASSERT_TRUE(CopyFileW(StandInProgram().c_str(), program.c_str(), FALSE));
  // Quotes, a backslash before a quote, a blank and a letter beyond the code page.
  const std::wstring line = L"\"" + program + L"\" \"C:\\Some Where\\Profiles\\W\u00f6rk \u0416\\Opera6.ini\" a\\\"b";
  {
    StandInBrowser browser(program, line, folder);
    ASSERT_TRUE(browser.Started());
    const DWORD id = browser.Id();
    for (desktop::CommandLineRead how : {desktop::CommandLineRead::Best, desktop::CommandLineRead::ParametersBlock}) {
      SCOPED_TRACE(how == desktop::CommandLineRead::Best ? "best" : "parameters block");
      bool found = false;
      for (const desktop::RunningProgram& p : desktop::ProgramsNamed(L"OPERA.exe", how)) {
        if (p.id != id) continue;
        found = true;
        EXPECT_EQ(p.commandLine, line);
        EXPECT_EQ(CompareStringOrdinal(p.program.c_str(), -1, program.c_str(), -1, TRUE), CSTR_EQUAL);
      }
      EXPECT_TRUE(found) << "the stand-in's exit code: " << browser.ExitCode();
    }
    browser.End();
    for (const desktop::RunningProgram& p : desktop::ProgramsNamed(L"Opera.exe")) EXPECT_NE(p.id, id);
  }
  testfiles::RemoveFolder(folder);
}

}  // namespace
}  // namespace kestrune::testing
