// An install folder that refuses writes, as Program Files does for a standard user: the question
// at start-up, the one-time fix asked for on Yes, and on No every writing action refused before
// anything is written, with the window closing silently.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>

#include "ImmutableFolder.h"
#include "ShellConfirmation.h"
#include "creation/CreationFixture.h"
#include "platform/Error.h"
#include "platform/InstallAccess.h"

namespace kestrune::testing {
namespace {

// Plants a registered profile called Work in the install, snapshots every file into `before`, then
// drives the real window while the folder refuses some or all writes. Each test locks the folder
// before Open, because the start-up question and installAccess.writable depend on it. The answers
// to message boxes are queued in services.answers, and what the window did is read back from
// services.shown and services.elevated. Where a test claims that nothing was written, it destroys
// the window, releases the lock and compares Now() with `before`.
class ReadOnlyInstall : public CreationTest {
 public:
  void SetUp() override {
    CreationTest::SetUp();
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles\\Work").c_str(), nullptr);
    Write(L"Buttons\\Work_buttons.ini", "[Main Button Bar]\r\nButton 0=0;1;10032;0\r\nButton 1=1;0;10000;0\r\n");
    // Button Directory and Button Set together lead to the toolbar file written above, and
    // button.dat below names the same file by its full path, so all three have to change together.
    Write(L"Profiles\\Work\\Opera6.ini", "[User Prefs]\r\nTitle=Opera - Work\r\nButton Directory=" + BrowserA() +
                                             "\\Buttons\r\nButton Set=Work_buttons.ini\r\n");
    Write(L"Profiles\\Work\\button.dat", "1\r\n" + BrowserA() + "\\Buttons\\Work_buttons.ini\r\n");
    // Active Tab starts as tabProfiles so that a later switch to tabButtons is a real difference:
    // if the close stored it, the bytes of this file would change.
    Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\nActive Tab=tabProfiles\r\n[Profiles]\r\nProfileCount=1\r\n"
                           "Num1=Work\r\n[Work]\r\nOpera Path=" + BrowserA() + "\r\nProfile Path=" + BrowserA() +
                           "\\Profiles\\Work\r\n");
    // Has to stay last in SetUp: a file planted after the snapshot would be reported by Changed()
    // as a change.
    Snapshot(dir, L"", before);
  }

  std::wstring Folder() const { return dir; }  // as the messages show it, with its backslash
  // `refusal` is a Windows error code that SystemReason turns into text. The tests compare the
  // whole string, so any change to the program's wording has to be repeated here.
  std::wstring Question(unsigned long refusal) const {
    return L"Kestrune cannot write into the browser's folder \"" + Folder() + L"\": " + SystemReason(refusal) +
           L".\n\nYes opens its profiles and settings to the Users group once, as administrator (Windows asks you "
           L"first). No goes on, but nothing can be saved.";
  }
  std::wstring Refusal() const {
    return L"Nothing was saved: Kestrune cannot write into the browser's folder \"" + Folder() + L"\".";
  }
  // Selects an entry that is already in the list, and fails if it is missing; a name still to be
  // created is typed with SetText instead.
  void Choose(const std::wstring& name) {
    ui::ComboBox& combo = win->ComboName();
    const std::vector<std::wstring> items = combo.Items();
    const auto at = std::find(items.begin(), items.end(), name);
    ASSERT_NE(at, items.end());
    SendMessageW(combo.hwnd(), CB_SETCURSEL, at - items.begin(), 0);
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a
    // user's click would cause is sent by hand. Without it the window would not learn of the new
    // choice.
    SendMessageW(GetParent(combo.hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo.hwnd()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo.hwnd()));
    ui::PumpMessages();
  }
  std::map<std::wstring, std::string> Now() const {
    std::map<std::wstring, std::string> now;
    Snapshot(dir, L"", now);
    return now;
  }

  // The files that differ from `before`, for the failure message.
  std::string Changed() const {
    std::string out;
    const auto now = Now();
    // Finds new and altered files; count() comes first because at() throws for a path that
    // `before` lacks.
    for (const auto& [path, bytes] : now)
      if (!before.count(path) || before.at(path) != bytes) out += " " + Narrow(path);
    // Finds deleted files, marked with a minus: if a was altered and b is gone, the result is " a
    // -b".
    for (const auto& [path, bytes] : before)
      if (!now.count(path)) out += " -" + Narrow(path);
    return out;
  }

  std::map<std::wstring, std::string> before;
};

TEST_F(ReadOnlyInstall, NoRefusesEveryWriteAndClosesSilently) {
  LockedInstall locked(dir);
  // If the lock did not take, the folder would still accept writes and the checks below would say
  // nothing about a refusal.
  ASSERT_TRUE(locked.applied()) << "chattr +i did not take on " << UnixPath(dir);
  services.answers = {IDNO};
  Open();
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);
  EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(services.shown[0].text, Question(ERROR_ACCESS_DENIED)) << Narrow(services.shown[0].text);
  // No must not start the elevated fix.
  EXPECT_TRUE(services.elevated.empty());
  ASSERT_FALSE(win->installAccess.writable);

  // Each action that would write into the install says so once and writes nothing.
  const struct {
    // The order of the entries matters: Customize OK chooses nothing itself and runs on what
    // Customize Apply left in the window.
    const char* what;
    std::function<void()> act;
  } actions[] = {
      {"Customize Apply", [&] {
         Choose(L"Work");
         (*win)[L"EditTitle"].SetCaption(L"Edited");
         Click(L"btnApplyEdit");
       }},
      {"Customize OK", [&] { Click(L"btnOKEdit"); }},
      {"Toolbar Apply", [&] { Choose(L"Work"); Click(L"btnApplyBtns"); }},
      {"creation's Apply", [&] {
         win->ComboName().SetText(L"Fresh");
         Click(L"btnApply");
       }},
      {"creation's OK", [&] {
         // Fresh is typed again although the case before typed it too, so this case does not
         // depend on what the refused Apply left in the selector.
         win->ComboName().SetText(L"Fresh");
         Click(L"btnOK");
       }},
      {"Delete", [&] {
         Choose(L"Work");
         ShellConfirmation yes(IDYES);
         Click(L"btnDelete");
       }},
      {"Rename", [&] { Choose(L"Work"); ChooseMenu(L"Rename1"); }},
      {"File > Update", [&] { ChooseMenu(L"Update1"); }},
      {"hints off", [&] { ChooseMenu(L"HideHints1"); }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.what);
    // Index of the box this action should add. The start-up question is shown[0], so the first
    // action has first = 1 and must bring the size to exactly 2; after all nine actions it is 10.
    const size_t first = services.shown.size();
    a.act();
    // Even the OK buttons must leave the window open when refused, and the next action needs it.
    ASSERT_TRUE(IsOpen());
    ASSERT_EQ(services.shown.size(), first + 1);
    EXPECT_EQ(services.shown[first].text, Refusal());
    EXPECT_EQ(services.shown[first].kind, ui::MsgKind::Error);
  }
  // Another page than Profiles.ini names, which a writable close would store.
  win->PageControl1().SetActivePage((*win)[L"tabButtons"]);
  const size_t shown = services.shown.size();
  Click(L"btnExit3");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(services.shown.size(), shown) << "closing showed a box";
  // The window is destroyed while the lock still holds, and the files are compared only after its
  // release.
  win.reset();
  locked.Release();
  EXPECT_TRUE(Now() == before) << "the install changed:" << Changed();
}

TEST_F(ReadOnlyInstall, YesAsksForTheFixElevatedAndGoesOnWithTheFixedInstall) {
  LockedInstall locked(dir);
  ASSERT_TRUE(locked.applied());
  services.answers = {IDYES};
  // The elevated fix, played here: the folder takes writes once it has run.
  services.onElevate = [&](const std::wstring&) {
    // The lock has to go during this call: exit code 0 alone does not make the install writable,
    // as the "fixed, yet refusing" case below shows.
    locked.Release();
    return 0ul;
  };
  Open();
  ASSERT_EQ(services.elevated.size(), 1u);
  EXPECT_EQ(services.elevated[0].first, dir + L"kestrune.exe");
  // Reads the arguments back with the program's own parser, so the test checks their meaning and
  // not their quoting.
  const access::CommandLine asked = access::ParseCommandLine(services.elevated[0].second);
  EXPECT_EQ(asked.mode, access::CommandLine::Mode::GrantAccess);
  // The folder is passed without its closing backslash, which `dir` has.
  EXPECT_EQ(asked.folder + L"\\", dir);
  ASSERT_EQ(services.shown.size(), 1u) << Narrow(services.shown.back().text);
  EXPECT_TRUE(win->installAccess.writable);
  Choose(L"Work");
  (*win)[L"EditTitle"].SetCaption(L"Edited");
  Click(L"btnApplyEdit");
  // The question and the Information box of a successful Apply; the fix itself added none.
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[1].kind, ui::MsgKind::Information) << Narrow(services.shown[1].text);
  EXPECT_NE(Read(L"Profiles\\Work\\Opera6.ini").find("Title=Edited"), std::string::npos);
}

// A fix that did not start, failed or left the folder refusing: the window says which step and the
// system's reason, and goes on without writing.
TEST_F(ReadOnlyInstall, AFailedFixIsToldAndNothingIsWritten) {
  const struct {
    const char* what;
    bool starts;
    // Counts only where `starts` is true. ExitCode packs the failed step and the system's error
    // into one number, and the window must get both back out of it to build `said`.
    unsigned long exitCode;
    std::wstring said;
  } cases[] = {
      {"the prompt refused", false, 0,
       L"Kestrune could not be started as administrator: " + SystemReason(ERROR_CANCELLED)},
      {"the entries refused", true, access::ExitCode(access::Failure::AccessEntries, ERROR_ACCESS_DENIED),
       L"the access rights could not be given: " + SystemReason(ERROR_ACCESS_DENIED)},
      {"the copies not moved", true, access::ExitCode(access::Failure::VirtualStore, ERROR_SHARING_VIOLATION),
       L"the browser's copies in VirtualStore could not be moved over the real files: " +
           SystemReason(ERROR_SHARING_VIOLATION)},
      {"a crash", true, 0xC0000005, L"the one-time fix did not understand its task: " + SystemReason(0xC0000005)},
      {"fixed, yet refusing", true, 0, L"Windows still refuses the write: " + SystemReason(ERROR_ACCESS_DENIED)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LockedInstall locked(dir);
    ASSERT_TRUE(locked.applied());
    // Emptied for each case, so that the question is always shown[0] and the error shown[1].
    services.shown.clear();
    services.answers = {IDYES};
    // Removes the hook of the case before; with none set, the elevation counts as cancelled, which
    // the first case expects.
    services.onElevate = nullptr;
    // Returns the code without releasing the lock, so even exit code 0 finds the folder still
    // refusing.
    if (c.starts) services.onElevate = [&](const std::wstring&) { return c.exitCode; };
    Open();
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[1].kind, ui::MsgKind::Error);
    EXPECT_EQ(services.shown[1].text, L"The browser's folder \"" + Folder() + L"\" was not opened for writing: " + c.said +
                                          L".\n\nKestrune goes on, but nothing can be saved.")
        << Narrow(services.shown[1].text);
    EXPECT_FALSE(win->installAccess.writable);
    Click(L"btnExit");
    EXPECT_EQ(services.shown.size(), 2u);
    win.reset();
    locked.Release();
    EXPECT_TRUE(Now() == before) << "the install changed:" << Changed();
  }
}

// As the one-time fix leaves it: the folder itself still refuses new files, while Profiles\,
// Profiles.ini and the settings file take writes. No question; Customize Apply, creation and the
// close write, the files in the folder in place, and nothing is left in the folder.
TEST_F(ReadOnlyInstall, AFixedInstallIsWrittenWhereItsFilesAre) {
  ImmutableFolder locked(dir);
  ASSERT_TRUE(locked.applied());
  Open();
  EXPECT_TRUE(services.shown.empty()) << Narrow(services.shown.empty() ? L"" : services.shown[0].text);
  ASSERT_TRUE(win->installAccess.writable);
  // Opera's settings file lies directly in the locked folder, so it can only be rewritten in
  // place: a new file beside it would be refused.
  Choose(L"Opera");
  (*win)[L"EditTitle"].SetCaption(L"In place");
  Click(L"btnApplyEdit");
  EXPECT_EQ(Key(dir + L"Opera6.ini", L"User Prefs", L"Title"), L"In place");
  win->ComboName().SetText(L"Fresh");
  Click(L"btnApply");
  EXPECT_EQ(Key(dir + L"Profiles\\Fresh\\Opera6.ini", L"User Prefs", L"Title"), L"Opera - Fresh");
  // SetUp registered Work as Num1 with a ProfileCount of 1, so the new profile comes second.
  EXPECT_EQ(Key(dir + L"Profiles.ini", L"Profiles", L"Num2"), L"Fresh");
  for (const auto& shown : services.shown) EXPECT_NE(shown.kind, ui::MsgKind::AppError) << Narrow(shown.text);
  win->PageControl1().SetActivePage((*win)[L"tabButtons"]);
  Click(L"btnExit3");
  EXPECT_EQ(Key(dir + L"Profiles.ini", L"General", L"Active Tab"), L"tabButtons");
  win.reset();
  locked.Release();
  for (const auto& [path, bytes] : Now())
    EXPECT_EQ(path.find(L"~kst"), std::wstring::npos) << "a copy left beside " << Narrow(path);
  testfiles::RemoveFolder(dir + L"Profiles\\Fresh\\");
}

}  // namespace
}  // namespace kestrune::testing
