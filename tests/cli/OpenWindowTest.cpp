// A window that is open while commands of the command line change the profiles: once it is active
// again its lists follow, and its own actions go by the files as they are now.
#include <windows.h>

#include <algorithm>

#include "RunKestrune.h"
#include "Trash.h"
#include "app/MainWindowFixture.h"
#include "ini/IniFile.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Shortcut.h"

namespace kestrune::testing {
namespace {

bool Lists(const std::vector<std::wstring>& items, const wchar_t* name) {
  return std::find(items.begin(), items.end(), name) != items.end();
}

class OpenWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const std::wstring programs = desktop::FolderOf(desktop::ProgramPath());
    for (const wchar_t* exe : {L"kestrune.exe", L"Opera.exe"})
      ASSERT_TRUE(CopyFileW((programs + exe).c_str(), (dir + exe).c_str(), FALSE));
    Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + Narrow(dir.substr(0, dir.size() - 1)) + "\r\n[User Prefs]\r\nTitle=Opera\r\n");
  }
  void TearDown() override {
    const std::wstring desk = shell::DesktopFolder() + L"\\";
    for (const wchar_t* name : {L"Work", L"Home"}) {
      DeleteFileW((desk + name + L".lnk").c_str());
      trash.RemoveFile(desk + name + L".lnk");
      trash.Remove(dir + L"Profiles\\" + name);
    }
    MainWindowTest::TearDown();
  }
  void Activate() {
    SendMessageW(win->hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    ui::PumpMessages();
  }
  const Trash trash;
};

TEST_F(OpenWindow, ListsFollowTheCommandsOnceTheWindowIsActiveAgain) {
  ASSERT_TRUE(trash.Available());
  Open();
  win->ComboName().SetText(L"Opera");
  ASSERT_EQ(RunKestrune(dir, L"/create Work").code, 0u);
  ASSERT_EQ(RunKestrune(dir, L"/create Home").code, 0u);
  Activate();
  EXPECT_TRUE(Lists(win->ComboName().Items(), L"Work"));
  EXPECT_TRUE(Lists(win->Get<ui::ComboBox>(L"ComboCopyFrom").Items(), L"Home"));
  EXPECT_EQ(win->ComboName().Text(), L"Opera");  // what the user chose stays

  // Renamed and deleted on the command line: gone from the lists, the new name there.
  ASSERT_EQ(RunKestrune(dir, L"/rename Home Job").code, 0u);
  ASSERT_EQ(RunKestrune(dir, L"/delete Work").code, 0u);
  Activate();
  const std::vector<std::wstring> items = win->ComboName().Items();
  EXPECT_FALSE(Lists(items, L"Work"));
  EXPECT_FALSE(Lists(items, L"Home"));
  EXPECT_TRUE(Lists(items, L"Job"));
  EXPECT_TRUE(win->Registered(L"Job"));
  EXPECT_EQ(RunKestrune(dir, L"/list").out, Narrow(L"Job\t" + dir + L"Profiles\\Job\r\nOpera\t" + dir.substr(0, dir.size() - 1) + L"\r\n"));

  // A name the window still shows after the command line renamed it reaches no file.
  win->ComboName().SetText(L"Job");
  ASSERT_EQ(RunKestrune(dir, L"/rename Job Home").code, 0u);
  services.shown.clear();
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error);
  EXPECT_FALSE(desktop::FolderExists(dir + L"Profiles\\Job"));
}

}  // namespace
}  // namespace kestrune::testing
