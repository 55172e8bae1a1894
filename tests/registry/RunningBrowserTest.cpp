// The main window while the stand-in browser runs with a profile: Delete is refused, the Applies
// ask first with No as the answer Enter gives, and all goes on as before once the browser ends.
#include <windows.h>

#include <memory>

#include "RenameDialog.h"
#include "ShellConfirmation.h"
#include "StandIn.h"
#include "Trash.h"
#include "app/MainWindowFixture.h"
#include "ini/IniFile.h"
#include "platform/Processes.h"

namespace kestrune::testing {
namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

const wchar_t kRefused[] = L"\". Close the browser, then try again.";
const wchar_t kAsk[] = L"\". The browser saves its settings file when it closes and would overwrite these changes. Save them all the same?";

class RunningBrowser : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const std::string d = Narrow(dir);
    browserDir = dir.substr(0, dir.size() - 1);
    Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + Narrow(browserDir) + "\r\n[User Prefs]\r\nTitle=Opera\r\nButton Directory=" +
                             d + "Buttons\r\nButton Set=standard.ini\r\n");
    CreateDirectoryW((dir + L"Buttons").c_str(), nullptr);
    Write(L"Buttons\\standard.ini", "[Main Button Bar]\r\nButton 0=1;0;10000;3\r\n");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    std::string registry = "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=2\r\nNum1=Work\r\nNum2=Home\r\n";
    for (const char* name : {"Work", "Home"}) {
      const std::wstring folder = dir + L"Profiles\\" + std::wstring(name, name + strlen(name));
      CreateDirectoryW(folder.c_str(), nullptr);
      testfiles::WriteBytes(folder + L"\\Opera6.ini", std::string("[User Prefs]\r\nTitle=") + name + "\r\nButton Directory=" + d +
                                                          "Buttons\r\nButton Set=" + name + "_buttons.ini\r\n");
      testfiles::WriteBytes(dir + L"Buttons\\" + std::wstring(name, name + strlen(name)) + L"_buttons.ini",
                            "[Main Button Bar]\r\nButton 0=1;0;10000;3\r\n");
      registry += std::string("[") + name + "]\r\nOpera Path=" + Narrow(browserDir) + "\r\nProfile Path=" + d + "Profiles\\" + name + "\r\n";
    }
    Write(L"Profiles.ini", registry);
    ASSERT_TRUE(CopyFileW(StandInProgram().c_str(), (dir + L"Opera.exe").c_str(), FALSE));
  }
  void TearDown() override {
    desktop::testing::SetUnreadable(nullptr);
    MainWindowTest::TearDown();
  }

  // The stand-in started with these arguments after its quoted path, in the browser folder unless
  // another is given; `program` is the browser's as it is named.
  std::unique_ptr<StandInBrowser> Browse(const std::wstring& arguments, const std::wstring& folder = L"",
                                         const std::wstring& program = L"") {
    const std::wstring path = program.empty() ? dir + L"Opera.exe" : program;
    auto browser = std::make_unique<StandInBrowser>(path, L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments),
                                                    folder.empty() ? dir : folder);
    EXPECT_TRUE(browser->Started());
    return browser;
  }

  // Delete and Rename of the selected profile are refused, and nothing changes.
  void ExpectRefused(const std::wstring& name) {
    const std::string registry = Read(L"Profiles.ini");
    Select(name);
    {
      ShellConfirmation no(IDNO);  // should the shell ask after all, so that the test does not wait
      Click(L"btnDelete");
      EXPECT_FALSE(no.Seen());
    }
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, Running(name, kRefused));
    Select(name);
    RenameAnswer rename;
    rename.name = L"Other";
    const UINT_PTR timer = AnswerNextRename(rename);
    Click(L"btnRename");
    StopAnswering(timer);
    EXPECT_FALSE(rename.shown);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, Running(name, kRefused));
    EXPECT_EQ(Read(L"Profiles.ini"), registry);
    EXPECT_NE(GetFileAttributesW((dir + L"Profiles\\" + name).c_str()), INVALID_FILE_ATTRIBUTES);
  }

  void Select(const std::wstring& name) {
    win->ComboName().SetText(name);
    // The change handler is called directly after the text is set. The messages are cleared last,
    // so whatever the selection itself reported is not counted.
    win->ComboChanger();
    services.shown.clear();
  }

  std::wstring Title(const std::wstring& file) const { return IniFile(file).ReadString(L"User Prefs", L"Title", L"<none>"); }
  std::wstring WorkIni() const { return dir + L"Profiles\\Work\\Opera6.ini"; }
  // Leaves the quote before the name open; the tail has to begin with the closing one. With Work
  // and kRefused the text ends in: profile "Work". Close the browser, then try again.
  static std::wstring Running(const std::wstring& name, const wchar_t* tail) {
    return L"The browser is running with the profile \"" + name + tail;
  }

  std::wstring browserDir;
};


TEST_F(RunningBrowser, DeleteAndRenameAreRefusedUntilTheBrowserEnds) {
  const Trash trash;
  ASSERT_TRUE(trash.Available());
  // Both profiles are in use at once, named in two ways: relative to the browser folder and as a
  // full quoted path.
  auto home = Browse(L"Profiles\\Home\\Opera6.ini");  // another profile, relative
  auto work = Browse(L"\"" + WorkIni() + L"\"");      // as its shortcut starts it
  Open();
  // Compared after both refusals to show that the registry was not rewritten.
  const std::string registry = Read(L"Profiles.ini");

  Select(L"Work");
  Click(L"btnDelete");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, Running(L"Work", kRefused));
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Warning);
  EXPECT_EQ(Read(L"Profiles.ini"), registry);
  EXPECT_NE(GetFileAttributesW(WorkIni().c_str()), INVALID_FILE_ATTRIBUTES);
  // Rename is refused before its dialog shows.
  Select(L"Work");
  // An answer is armed although no dialog is expected. Should one open, it is answered and the
  // check of shown fails, instead of the test waiting on it.
  RenameAnswer rename;
  rename.name = L"Other";
  const UINT_PTR timer = AnswerNextRename(rename);
  Click(L"btnRename");
  StopAnswering(timer);
  EXPECT_FALSE(rename.shown);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, Running(L"Work", kRefused));
  EXPECT_EQ(Read(L"Profiles.ini"), registry);

  // Ended, the profile goes as before (here the shell is told no), while Home's browser still runs.
  work->End();
  Select(L"Work");
  {
    // Must exist before the click, as the confirmation comes up while the click is being handled.
    ShellConfirmation confirmation(IDNO, win->hwnd());
    Click(L"btnDelete");
    EXPECT_TRUE(confirmation.Seen());
  }
  ASSERT_EQ(services.shown.size(), 1u);
  // This message shows that the deletion got past the check for a running browser and as far as
  // the shell's question.
  EXPECT_EQ(services.shown[0].text, L"No Profile deleted.");
  Select(L"Home");
  Click(L"btnDelete");
  ASSERT_EQ(services.shown.size(), 1u);
  // The end of Work's browser has not released Home, so the check goes by profile and not by
  // program alone.
  EXPECT_EQ(services.shown[0].text, Running(L"Home", kRefused));
}

TEST_F(RunningBrowser, EveryWayOfStartingTheBrowserWithAProfileIsSeen) {
  // The test folder's name is longer than 8.3, so it has a short name.
  std::wstring shortDir(32768, L'\0');
  shortDir.resize(GetShortPathNameW(dir.c_str(), &shortDir[0], static_cast<DWORD>(shortDir.size())));
  ASSERT_NE(CompareStringOrdinal(shortDir.c_str(), -1, dir.c_str(), -1, TRUE), CSTR_EQUAL) << Narrow(shortDir);
  Open();
  {
    SCOPED_TRACE("in the profile's folder, relative");
    auto home = Browse(L"Opera6.ini", dir + L"Profiles\\Home");
    ExpectRefused(L"Home");
    // Not the default install's file, which lies beside the browser under that name.
    Select(L"Opera");
    (*win)[L"EditTitle"].SetCaption(L"Opera changed");
    Click(L"btnApplyEdit");
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, L"Changes to Profile \"Opera\" successful.");
  }
  {
    SCOPED_TRACE("relative with ..");
    auto home = Browse(L"..\\Profiles\\Home\\Opera6.ini", dir + L"Buttons");
    ExpectRefused(L"Home");
  }
  {
    SCOPED_TRACE("by short names");
    auto home = Browse(L"\"" + shortDir + L"Profiles\\Home\\Opera6.ini\"", L"", shortDir + L"Opera.exe");
    ExpectRefused(L"Home");
  }
}

TEST_F(RunningBrowser, ABrowserStartedWhileTheRenameDialogIsOpenStopsTheRename) {
  Open();
  const std::string registry = Read(L"Profiles.ini");
  Select(L"Work");
  std::unique_ptr<StandInBrowser> work;
  RenameAnswer rename;
  rename.name = L"Other";
  rename.whileShown = [&] { work = Browse(L"\"" + WorkIni() + L"\""); };
  const UINT_PTR timer = AnswerNextRename(rename);
  Click(L"btnRename");
  StopAnswering(timer);
  ASSERT_TRUE(rename.shown);
  ASSERT_TRUE(work && work->Started());
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, Running(L"Work", kRefused));
  EXPECT_EQ(Read(L"Profiles.ini"), registry);
  EXPECT_EQ(Title(WorkIni()), L"Work");
  EXPECT_EQ(GetFileAttributesW((dir + L"Profiles\\Other").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RunningBrowser, AppliesAskFirstAndNoWritesNothing) {
  // Another letter case and an address after the settings file.
  auto work = Browse(L"profiles\\WORK\\opera6.INI http://example.com/");
  Open();
  Select(L"Work");
  // Both files are kept as bytes, so a save that writes the same values in another form would be
  // noticed too.
  const std::string before = testfiles::ReadBytes(WorkIni());
  const std::string buttons = Read(L"Buttons\\Work_buttons.ini");

  // Customize: Apply, then OK, each answered by the box's default.
  (*win)[L"EditTitle"].SetCaption(L"Changed");
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, Running(L"Work", kAsk));
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);
  // No is the default button, so pressing Enter cannot overwrite anything while the browser runs.
  EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::YesNoDefaultNo);
  Click(L"btnOKEdit");
  // OK would normally close the window after saving. With No it stays open and the changes typed
  // in are not lost.
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(testfiles::ReadBytes(WorkIni()), before);

  // Toolbar: No leaves the button file alone and says nothing more.
  services.shown.clear();
  Click(L"btnApplyBtns");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, Running(L"Work", kAsk));
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), buttons);

  // Yes saves.
  services.shown.clear();
  (*win)[L"EditTitle"].SetCaption(L"Changed");
  // Replaces the default answer for the next question.
  services.answers = {IDYES};
  Click(L"btnApplyEdit");
  EXPECT_EQ(Title(WorkIni()), L"Changed");
  // The question comes first and the report of success second.
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[1].text, L"Changes to Profile \"Work\" successful.");

  // Once the browser has ended nothing is asked.
  work->End();
  services.shown.clear();
  (*win)[L"EditTitle"].SetCaption(L"Again");
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"Changes to Profile \"Work\" successful.");
  EXPECT_EQ(Title(WorkIni()), L"Again");
}

// Another user's or session's browser, whose command line cannot be read, may run any profile:
// Delete and Rename are refused, the Applies ask first.
TEST_F(RunningBrowser, ABrowserWhoseProfileCannotBeSeenCountsAsRunningEveryProfile) {
  const std::wstring refused =
      L"A browser is running where Kestrune cannot see which profile it uses (another user or session). Close it, then try again.";
  auto browser = Browse(L"Profiles\\Home\\Opera6.ini");  // Home's, but nothing of it can be read
  const unsigned long id = browser->Id();
  desktop::testing::SetUnreadable([id](unsigned long process) { return process == id; });
  Open();
  const std::string registry = Read(L"Profiles.ini");
  for (const wchar_t* name : {L"Work", L"Home"}) {
    SCOPED_TRACE(Narrow(name));
    Select(name);
    {
      ShellConfirmation no(IDNO);
      Click(L"btnDelete");
      EXPECT_FALSE(no.Seen());
    }
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, refused);
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Warning);
    Select(name);
    RenameAnswer rename;
    rename.name = L"Other";
    const UINT_PTR timer = AnswerNextRename(rename);
    Click(L"btnRename");
    StopAnswering(timer);
    EXPECT_FALSE(rename.shown);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, refused);
  }
  EXPECT_EQ(Read(L"Profiles.ini"), registry);
  EXPECT_NE(GetFileAttributesW((dir + L"Profiles\\Work").c_str()), INVALID_FILE_ATTRIBUTES);

  // The default install too: Apply asks, and No, the answer Enter gives, writes nothing.
  Select(L"Opera");
  (*win)[L"EditTitle"].SetCaption(L"Opera changed");
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text,
            L"A browser is running where Kestrune cannot see which profile it uses (another user or session). If it uses this "
            L"profile, it saves its settings file when it closes and would overwrite these changes. Save them all the same?");
  EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::YesNoDefaultNo);
  EXPECT_EQ(Title(dir + L"Opera6.ini"), L"Opera");
  Select(L"Work");
  const std::string buttons = Read(L"Buttons\\Work_buttons.ini");
  Click(L"btnApplyBtns");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), buttons);

  // Seen again, it runs Home only.
  desktop::testing::SetUnreadable(nullptr);
  Select(L"Work");
  (*win)[L"EditTitle"].SetCaption(L"Work changed");
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"Changes to Profile \"Work\" successful.");
  Select(L"Home");
  Click(L"btnDelete");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, Running(L"Home", kRefused));
}

TEST_F(RunningBrowser, ABrowserStartedWithoutASettingsFileRunsTheDefaultInstall) {
  // Started with its own path alone, the browser uses the main install's settings file, so Opera
  // is the profile in use and Work is free.
  auto browser = Browse(L"");
  Open();
  Select(L"Work");
  (*win)[L"EditTitle"].SetCaption(L"Work changed");
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"Changes to Profile \"Work\" successful.");

  Select(L"Opera");
  (*win)[L"EditTitle"].SetCaption(L"Opera changed");
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, Running(L"Opera", kAsk));
  // The default answer was No, so the title written by SetUp is still there.
  EXPECT_EQ(Title(dir + L"Opera6.ini"), L"Opera");
}

}  // namespace
}  // namespace kestrune::testing
