// The window reads its settings files afresh at each event: what another program changed between
// two events is seen by the second, and a write keeps it.
#include "MainWindowFixture.h"

namespace kestrune::testing {
namespace {

TEST_F(MainWindowTest, AChangeByAnotherProgramBetweenTwoEventsIsSeen) {
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\nHints=Yes\r\n");
  TfrmProfile& w = Open(false);  // the start-up reads the file
  // Another program rewrites it, with the same size and time of last write.
  const FILETIME time = testfiles::WriteTimeOf(dir + L"Profiles.ini");
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\nHints=No \r\n");
  testfiles::SetWriteTime(dir + L"Profiles.ini", time);
  w.Show();
  ui::PumpMessages();
  EXPECT_FALSE(w.ShowHints());
  EXPECT_TRUE(w.Menu(L"ShowHints1").visible);

  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\nHints=No \r\n[Other]\r\nkept=1\r\n");
  SendMessageW(w.hwnd(), WM_CLOSE, 0, 0);
  ui::PumpMessages();
  EXPECT_EQ(Read(L"Profiles.ini"),
            "[General]\r\nUpdated=6\r\nHints=No \r\nActive Tab=tabProfiles\r\n[Other]\r\nkept=1\r\n");
}

}  // namespace
}  // namespace kestrune::testing
