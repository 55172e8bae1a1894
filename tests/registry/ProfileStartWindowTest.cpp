// Start and File > Start Browser, File > Open Profile Folder, and the first tab's line of the
// selection's folder size and last use.
#include <windows.h>

#include <chrono>

#include "StandIn.h"
#include "app/MainWindowFixture.h"
#include "ini/IniFile.h"
#include "platform/Usage.h"

namespace kestrune::testing {
namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class ProfileStartWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    browserDir = dir.substr(0, dir.size() - 1);
    // The build's stand-in browser, which notes how it was started beside it.
    ASSERT_TRUE(CopyFileW(StandInProgram().c_str(), (dir + L"Opera.exe").c_str(), FALSE));
    Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + Narrow(browserDir) + "\r\n[User Prefs]\r\nTitle=Opera\r\n");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    for (const wchar_t* name : {L"Work", L"My Work", L"Unused"})
      CreateDirectoryW((dir + L"Profiles\\" + name).c_str(), nullptr);
    Write(L"Profiles\\Work\\Opera6.ini", "[User Prefs]\r\nTitle=Work\r\n");
    Write(L"Profiles\\My Work\\Opera6.ini", "[User Prefs]\r\nTitle=My Work\r\n");
    std::string entries = "[Profiles]\r\nProfileCount=3\r\nNum1=Work\r\nNum2=My Work\r\nNum3=Unused\r\n";
    for (const char* name : {"Work", "My Work", "Unused"})
      entries += std::string("[") + name + "]\r\nOpera Path=" + Narrow(browserDir) + "\r\nProfile Path=" + Narrow(dir) +
                 "Profiles\\" + name + "\r\n";
    Write(L"Profiles.ini", entries);
  }
  void TearDown() override {
    CloseBrowser();
    MainWindowTest::TearDown();
  }

  std::wstring Record() const { return dir + L"Opera-started.ini"; }
  // Waits for the stand-in's note of how it was started; false when none comes.
  bool WaitForStart() {
    for (int i = 0; i < 200; ++i) {
      Sleep(50);
      IniFile started(Record());
      if (!started.ReadString(L"Started", L"Folder", L"").empty() &&
          !started.ReadString(L"Started", L"Arguments", L"").empty()) {
        Sleep(200);  // the last keys
        return true;
      }
    }
    return false;
  }
  void CloseBrowser() {
    for (int i = 0; i < 100; ++i) {
      HWND browser = FindWindowW(nullptr, L"Opera (stand-in)");
      if (!browser) return;
      PostMessageW(browser, WM_CLOSE, 0, 0);
      Sleep(50);
    }
  }
  bool Offered(const wchar_t* item) {
    HMENU file = GetSubMenu(GetMenu(win->hwnd()), 0);
    SendMessageW(win->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    return !(GetMenuState(file, static_cast<UINT>(win->Menu(item).id), MF_BYCOMMAND) & MF_GRAYED);
  }
  // Selects `name` as typing it does.
  void Select(const std::wstring& name) {
    win->ComboName().SetText(name);
    win->ComboNameChange();
  }
  std::wstring UsageShown() const { return (*win)[L"lblUsage"].Caption(); }
  // Lets the workers' results in until the line shows something, or `ms` have passed.
  std::wstring WaitForUsage(int ms = 10000) {
    for (int waited = 0; waited < ms && UsageShown().empty(); waited += 10) {
      Sleep(10);
      ui::PumpMessages();
    }
    return UsageShown();
  }
  // The date and time of a file's last write as the user's settings show them.
  static std::wstring LocalStamp(const std::wstring& file) {
    const FILETIME written = testfiles::WriteTimeOf(file);
    FILETIME localTime;
    SYSTEMTIME local;
    FileTimeToLocalFileTime(&written, &localTime);
    FileTimeToSystemTime(&localTime, &local);
    wchar_t date[100], time[100];
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 100, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 100);
    return std::wstring(date) + L" " + time;
  }

  std::wstring browserDir;
};

TEST_F(ProfileStartWindow, StartsTheBrowserAsTheShortcutDoes) {
  struct Case {
    const wchar_t* name;
    bool fromMenu;
    const wchar_t* argument;  // nullptr: none
  };
  const std::wstring work = dir + L"Profiles\\Work\\Opera6.ini", myWork = dir + L"Profiles\\My Work\\Opera6.ini";
  const Case cases[] = {
      {L"Work", false, work.c_str()},
      {L"My Work", true, myWork.c_str()},
      // The default install: the browser alone.
      {L"Opera", false, nullptr},
      {L"Opera", true, nullptr},
  };
  Open();
  win->PageControl1().SetActivePage((*win)[L"tabProfiles"]);
  EXPECT_EQ((*win)[L"btnStart"].Caption(), L"&Start");
  EXPECT_EQ(win->Menu(L"Start1").caption, L"Start &Browser");
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name) + (c.fromMenu ? " (menu)" : " (button)"));
    DeleteFileW(Record().c_str());
    Select(c.name);
    services.shown.clear();
    EXPECT_TRUE(Offered(L"Start1"));
    if (c.fromMenu)
      ChooseMenu(L"Start1");
    else
      Click(L"btnStart");
    EXPECT_TRUE(services.shown.empty()) << Narrow(services.shown.empty() ? L"" : services.shown[0].text);
    ASSERT_TRUE(WaitForStart()) << "the browser did not start";
    CloseBrowser();
    IniFile started(Record());
    const std::wstring file = c.argument ? c.argument : L"";
    EXPECT_EQ(started.ReadString(L"Started", L"Folder", L""), file.empty() ? browserDir : file.substr(0, file.rfind(L'\\')));
    EXPECT_EQ(started.ReadString(L"Started", L"Arguments", L""), c.argument ? L"1" : L"0");
    if (c.argument) {
      EXPECT_EQ(started.ReadString(L"Started", L"Argument1", L""), c.argument);
    }
  }
}

TEST_F(ProfileStartWindow, RefusedNamingTheFileThatIsMissing) {
  Open();
  struct Case {
    const wchar_t* name;
    bool withoutBrowser;
    std::wstring text;
  };
  const Case cases[] = {
      {L"Unused", false,
       L"The browser cannot be started with this profile: its settings file \"" + dir + L"Profiles\\Unused\\Opera6.ini\" is missing."},
      {L"Work", true, L"The browser cannot be started: \"" + dir + L"Opera.exe\" is missing."},
      {L"Opera", true, L"The browser cannot be started: \"" + dir + L"Opera.exe\" is missing."},
      // The button with a name that is not registered.
      {L"Typed", false, L"No Profile selected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    if (c.withoutBrowser) DeleteFileW((dir + L"Opera.exe").c_str());
    Select(c.name);
    services.shown.clear();
    Click(L"btnStart");
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, c.text);
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Warning);
    EXPECT_EQ(GetFileAttributesW(Record().c_str()), INVALID_FILE_ATTRIBUTES) << "something started";
  }
  // Nothing to start for a name that is not registered: the menu item is greyed and does nothing.
  for (const wchar_t* name : {L"", L"Typed", L"work"}) {
    SCOPED_TRACE(Narrow(name));
    Select(name);
    services.shown.clear();
    EXPECT_FALSE(Offered(L"Start1"));
    ChooseMenu(L"Start1");
    EXPECT_TRUE(services.shown.empty());
  }
}

TEST_F(ProfileStartWindow, OpenFolderAsksForTheFolderWithTheSettingsFileSelected) {
  Open();
  EXPECT_EQ(win->Menu(L"OpenFolder1").caption, L"&Open Profile Folder");
  struct Case {
    const wchar_t* name;
    std::wstring folder, file;  // folder empty: nothing asked, the item greyed
  };
  const Case cases[] = {
      {L"Work", dir + L"Profiles\\Work", dir + L"Profiles\\Work\\Opera6.ini"},
      {L"My Work", dir + L"Profiles\\My Work", dir + L"Profiles\\My Work\\Opera6.ini"},
      // No settings file: the folder alone.
      {L"Unused", dir + L"Profiles\\Unused", L""},
      // The default install: its folder with its own settings file.
      {L"Opera", browserDir, dir + L"Opera6.ini"},
      {L"Typed", L"", L""},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    Select(c.name);
    services.shownInFolder.clear();
    services.shown.clear();
    EXPECT_EQ(Offered(L"OpenFolder1"), !c.folder.empty());
    ChooseMenu(L"OpenFolder1");
    if (c.folder.empty()) {
      EXPECT_TRUE(services.shownInFolder.empty());
      continue;
    }
    ASSERT_EQ(services.shownInFolder.size(), 1u);
    EXPECT_EQ(services.shownInFolder[0].first, c.folder);
    EXPECT_EQ(services.shownInFolder[0].second, c.file);
    EXPECT_TRUE(services.shown.empty());
  }
  // The shell's refusal reaches the user with the folder named.
  services.showInFolderResult = E_ACCESSDENIED;
  Select(L"Work");
  services.shown.clear();
  EXPECT_TRUE(Offered(L"OpenFolder1"));
  ChooseMenu(L"OpenFolder1");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text.rfind(L"The folder cannot be shown: \"" + dir + L"Profiles\\Work\"", 0), 0u)
      << Narrow(services.shown[0].text);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
}

TEST_F(ProfileStartWindow, TheFirstTabShowsTheFolderSizeAndTheLastUse) {
  // 2048 bytes in all, below two levels of folders.
  Write(L"Profiles\\Work\\Opera6.ini", "[User Prefs]\r\nTitle=Work\r\n" + std::string(1024 - 26, ';'));
  CreateDirectoryW((dir + L"Profiles\\Work\\Mail").c_str(), nullptr);
  CreateDirectoryW((dir + L"Profiles\\Work\\Mail\\Inbox").c_str(), nullptr);
  Write(L"Profiles\\Work\\Mail\\a.mbs", std::string(512, 'a'));
  Write(L"Profiles\\Work\\Mail\\Inbox\\b.mbs", std::string(512, 'b'));
  // Last used a while ago, so that the date is not today's by chance.
  SYSTEMTIME then{2021, 3, 0, 14, 9, 26, 0, 0};
  FILETIME written;
  SystemTimeToFileTime(&then, &written);
  testfiles::SetWriteTime(dir + L"Profiles\\Work\\Opera6.ini", written);
  testfiles::SetWriteTime(dir + L"Opera6.ini", written);
  Open();
  win->PageControl1().SetActivePage((*win)[L"tabProfiles"]);
  struct Case {
    const wchar_t* name;
    std::wstring line;
  };
  const Case cases[] = {
      {L"Work", L"Folder size: 2.00 KB     Last used: " + LocalStamp(dir + L"Profiles\\Work\\Opera6.ini")},
      // Never used: no settings file, the size alone.
      {L"Unused", L"Folder size: 0 bytes"},
      // The default install: its settings file's date alone.
      {L"Opera", L"Last used: " + LocalStamp(dir + L"Opera6.ini")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    Select(c.name);
    EXPECT_EQ(WaitForUsage(), c.line);
  }
  // Nothing for a name that is not registered, also once the workers had their time.
  for (const wchar_t* name : {L"Typed", L"work", L""}) {
    SCOPED_TRACE(Narrow(name));
    Select(L"Work");
    Select(name);
    EXPECT_EQ(WaitForUsage(300), L"");
  }
}

TEST_F(ProfileStartWindow, TypingNeverWaitsForTheSizeOfALargeFolder) {
  // A profile of many files in many folders.
  CreateDirectoryW((dir + L"Profiles\\Big").c_str(), nullptr);
  // 3072 bytes in all.
  Write(L"Profiles\\Big\\Opera6.ini", "[User Prefs]\r\nTitle=Big\r\n" + std::string(672 - 25, ';'));
  for (int d = 0; d < 40; ++d) {
    const std::wstring sub = dir + L"Profiles\\Big\\cache" + std::to_wstring(d);
    CreateDirectoryW(sub.c_str(), nullptr);
    for (int f = 0; f < 60; ++f) testfiles::WriteBytes(sub + L"\\opr" + std::to_wstring(f) + L".tmp", "x");
  }
  Write(L"Profiles.ini", Read(L"Profiles.ini") + "[Big]\r\nOpera Path=" + Narrow(browserDir) + "\r\nProfile Path=" + Narrow(dir) +
                             "Profiles\\Big\r\n");
  std::string registry = Read(L"Profiles.ini");
  registry.replace(registry.find("ProfileCount=3"), 14, "ProfileCount=4\r\nNum4=Big");
  Write(L"Profiles.ini", registry);
  // How long the walk itself takes, off any window.
  const std::atomic<bool> never{false};
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(desktop::FolderSize(dir + L"Profiles\\Big", never), 3072u);
  const auto walk = std::chrono::steady_clock::now() - start;

  Open();
  win->PageControl1().SetActivePage((*win)[L"tabProfiles"]);
  Select(L"Work");
  WaitForUsage();
  start = std::chrono::steady_clock::now();
  Select(L"Big");
  const auto typed = std::chrono::steady_clock::now() - start;
  // The keystroke returns with the line empty; the size comes later, through the message queue.
  EXPECT_EQ(UsageShown(), L"");
  using std::chrono::microseconds;
  EXPECT_LT(std::chrono::duration_cast<microseconds>(typed).count(), std::chrono::duration_cast<microseconds>(walk).count())
      << "typing waited for the walk (microseconds)";
  EXPECT_EQ(WaitForUsage().rfind(L"Folder size: 3.00 KB", 0), 0u) << Narrow(UsageShown());

  // A later selection wins over the earlier one still under way, whichever finishes first.
  for (int round = 0; round < 3; ++round) {
    Select(L"Big");
    Select(L"Unused");
    EXPECT_EQ(WaitForUsage(), L"Folder size: 0 bytes");
    for (int waited = 0; waited < 1000; waited += 10) {
      Sleep(10);
      ui::PumpMessages();
    }
    EXPECT_EQ(UsageShown(), L"Folder size: 0 bytes") << "an earlier selection's size replaced the line";
  }
}

}  // namespace
}  // namespace kestrune::testing
