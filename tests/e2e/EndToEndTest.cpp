// The program as its own process in a browser install, driven only through its windows.
#include "Driver.h"

namespace {

using namespace kestrune::e2e;

TEST(EndToEnd, MenuKeysOpenTheAboutBoxAndCloseItAgain) {
  Session s(L"e2e");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Text(main), L"Kestrune");
  HWND combo = Control(main, L"ComboBox", L"");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Text(combo), L"Opera");

  Chord(VK_MENU, 'H');
  Press('A');
  HWND about = WaitTop(s.pid(), L"KestruneForm", L"About Kestrune");
  ASSERT_NE(about, nullptr);
  Press(VK_RETURN);
  EXPECT_TRUE(WaitFor([&]() -> HWND { return IsWindowVisible(about) ? nullptr : main; }));

  EXPECT_TRUE(s.Stop());
  EXPECT_NE(s.Read(L"Profiles.ini").find("Updated=6"), std::string::npos);
}

}  // namespace
