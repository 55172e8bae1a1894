// The main window under Xvfb: its frame, start-up state, remembered settings and ways of closing.
#include "MainWindowFixture.h"
#include "upgrade/frmUpdate.h"

namespace kestrune::testing {
namespace {

// The test compares this with the recorded message as a whole, so a change of the prompt's wording
// has to be made here as well.
const wchar_t kFirstRunPrompt[] =
    L"This is the first time you have run this version of Kestrune. If you have Profiles made with a previous "
    L"version (Tallowick), or a previous version of Opera I recommend you update them now by pressing OK. You "
    L"can update later by selecting File-Update";

TEST_F(MainWindowTest, FrameIsAsDesigned) {
  TfrmProfile& w = Open();
  const LONG style = GetWindowLongW(w.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  RECT client;
  GetClientRect(w.hwnd(), &client);
  // GetClientRect puts left and top at 0, so right and bottom are the width and height. The design
  // sizes go through the window's own Scale and are not compared as raw pixels.
  EXPECT_EQ(client.right, w.Scale(515));
  EXPECT_EQ(client.bottom, w.Scale(356));

  ui::PageControl& pages = w.PageControl1();
  ASSERT_EQ(pages.Pages().size(), 3u);
  EXPECT_EQ(pages.Pages()[0]->name(), L"tabProfiles");
  EXPECT_EQ(pages.Pages()[1]->name(), L"tabCustom");
  EXPECT_EQ(pages.Pages()[2]->name(), L"tabButtons");

  // The selector belongs to the window, lies above every page and drops down an editable list.
  ui::ComboBox& combo = w.ComboName();
  EXPECT_EQ(GetParent(combo.hwnd()), w.hwnd());
  // The list type is a number in the two lowest style bits: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST
  // is 3. Testing the single bit of CBS_DROPDOWN would also accept the list without an edit field,
  // so both bits are compared.
  EXPECT_EQ(GetWindowLongW(combo.hwnd(), GWL_STYLE) & 3, CBS_DROPDOWN);
  RECT r = combo.BoundsInForm();
  EXPECT_EQ(r.right - r.left, w.Scale(250));
  // With each page active in turn, a point 5 pixels inside the selector is hit-tested.
  // BoundsInForm is relative to the window while WindowFromPoint wants screen coordinates, hence
  // the conversion.
  for (ui::Control* page : pages.Pages()) {
    pages.SetActivePage(*page);
    POINT p{r.left + 5, r.top + 5};
    ClientToScreen(w.hwnd(), &p);
    HWND hit = WindowFromPoint(p);
    // The combo box has child windows, such as its edit field, so a hit on one of them counts as
    // the selector too.
    EXPECT_TRUE(hit == combo.hwnd() || IsChild(combo.hwnd(), hit)) << "covered on " << page->Caption().size();
  }

  // Exactly one of the two hint commands is offered.
  EXPECT_TRUE(w.Menu(L"HideHints1").visible);
  EXPECT_FALSE(w.Menu(L"ShowHints1").visible);
  EXPECT_EQ(w.Menu(L"Update1").hint, L"Update Profiles Made with a Previous Version");
  EXPECT_EQ(w.Menu(L"HideHints1").hint, L"Don't Show Hints like this");
  EXPECT_EQ(w.Menu(L"Close1").hint, L"Close Kestrune");
  EXPECT_FALSE(w.closeAfterApply);
}

TEST_F(MainWindowTest, DefaultInstallIsOpera6IniThenOperaIni) {
  struct Case {
    bool opera6, opera;
    const wchar_t* mainIni;
    const wchar_t* profileIni;
  };
  for (const Case& c : {Case{true, true, L"Opera6.ini", L"Opera6.ini"}, Case{false, true, L"Opera.ini", L"Opera.ini"},
                        // No default install: the empty selection, which is no profile name, has none.
                        Case{false, false, nullptr, nullptr}}) {
    // The cases share one temporary folder. An Opera6.ini left from the first case would win over
    // Opera.ini in the second, so both files go before each round.
    DeleteFileW((dir + L"Opera6.ini").c_str());
    DeleteFileW((dir + L"Opera.ini").c_str());
    if (c.opera6) Write(L"Opera6.ini", "[User Prefs]\r\n");
    if (c.opera) Write(L"Opera.ini", "[User Prefs]\r\n");
    // The window is created but not shown: the paths must already be set by then.
    TfrmProfile& w = Open(false);
    EXPECT_EQ(w.installDir, dir);
    EXPECT_EQ(w.mainIniPath, c.mainIni ? dir + c.mainIni : L"");
    EXPECT_EQ(w.HasDefaultInstall(), c.mainIni != nullptr);
    EXPECT_EQ(w.profileIniPath, c.profileIni ? dir + c.profileIni : L"");
    EXPECT_EQ(w.registryPath, dir + L"Profiles.ini");
    win.reset();
  }
}

// Without a default install, "Opera" typed in the selector names its folder under Profiles: no
// file of the current folder is taken for the missing install's, whatever its name.
TEST_F(MainWindowTest, NoDefaultInstallNamesNoFile) {
  // This is the bait: with the folder made current below, a missing path turned into the bare word
  // Null would find this file.
  Write(L"Null", "[User Prefs]\r\n");
  TfrmProfile& w = Open(false);
  wchar_t was[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, was);
  SetCurrentDirectoryW(dir.c_str());
  const std::wstring file = w.SettingsFileOfSelection(L"Opera");
  // The current folder belongs to the whole process. It is put back before the window and the
  // temporary folder go, as Windows does not remove a folder that is some process's current one.
  SetCurrentDirectoryW(was);
  EXPECT_FALSE(w.HasDefaultInstall());
  EXPECT_EQ(file, dir + L"Profiles/Opera/Opera.ini");
  EXPECT_TRUE(w.ComboName().Items().empty()) << "the default install is not offered";
}

TEST_F(MainWindowTest, RemembersThePageAsThePageNamesSay) {
  struct Case {
    const char* stored;  // nullptr: no key
    const wchar_t* shown;
  };
  // A missing key opens the first page, but a value that is no exact page name opens tabCustom.
  // Case counts: TABBUTTONS ends on tabCustom, not on tabButtons.
  for (const Case& c : {Case{nullptr, L"tabProfiles"}, Case{"tabProfiles", L"tabProfiles"},
                        Case{"tabCustom", L"tabCustom"}, Case{"tabButtons", L"tabButtons"},
                        Case{"TABBUTTONS", L"tabCustom"}, Case{"junk", L"tabCustom"}}) {
    // Without a stored value the file is still written, but empty, which also wipes the key of the
    // round before.
    Write(L"Profiles.ini", c.stored ? std::string("[General]\r\nActive Tab=") + c.stored + "\r\n" : "");
    TfrmProfile& w = Open();
    EXPECT_EQ(w.PageControl1().ActivePage().name(), c.shown) << (c.stored ? c.stored : "(none)");
    EXPECT_TRUE(IsWindowVisible(w[c.shown].hwnd()));
    win.reset();
  }
}

TEST_F(MainWindowTest, OnlyAnExactNoHidesHints) {
  for (const char* value : {"No", "no"}) {
    Write(L"Profiles.ini", std::string("[General]\r\nHints=") + value + "\r\n");
    TfrmProfile& w = Open();
    // The lower-case "no" leaves the hints on. The two menu items swap with the setting, so one of
    // them is visible in either round.
    const bool off = std::string(value) == "No";
    EXPECT_EQ(w.ShowHints(), !off) << value;
    EXPECT_EQ(w.Menu(L"HideHints1").visible, !off);
    EXPECT_EQ(w.Menu(L"ShowHints1").visible, off);
    win.reset();
  }
}

TEST_F(MainWindowTest, FirstRunPromptOnlyForAnotherUpdatedMark) {
  struct Case {
    const char* updated;
    int answer;
    bool prompt;
  };
  // No mark and the current mark 6 start silently, while 3 brings the prompt. Of the two answers
  // only OK leads on to the update dialog and a refilled selector.
  for (const Case& c : {Case{nullptr, IDOK, false}, Case{"6", IDOK, false}, Case{"3", IDOK, true},
                        Case{"3", IDCANCEL, true}}) {
    // The recorded messages outlive the window, so without clearing them the count of the second
    // prompting case would include the first one's.
    services.shown.clear();
    services.answers = {c.answer};
    Write(L"Profiles.ini", c.updated ? std::string("[General]\r\nUpdated=") + c.updated + "\r\n" : "");
    TfrmProfile& w = Open(false);
    // A profile entered after start-up shows only if the selector is filled again.
    IniFile(w.registryPath).WriteString(L"Profiles", L"ProfileCount", L"1");
    IniFile(w.registryPath).WriteString(L"Profiles", L"Num1", L"Later");
    // Posted before Show, because a modal dialog keeps control until it is closed and no later
    // line could end it. Sent instead of posted, the message would be handled at once, before the
    // dialog is up.
    PostMessageW(w.frmUpdate()->hwnd(), WM_CLOSE, 0, 0);  // ends the update dialog once it is shown
    w.Show();
    ui::PumpMessages();
    if (!c.prompt) {
      EXPECT_TRUE(services.shown.empty());
    } else {
      ASSERT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(services.shown[0].text, kFirstRunPrompt);
      EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);
      EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::OkCancel);
    }
    const bool updated = c.prompt && c.answer == IDOK;
    // A result other than 0 is the trace of a dialog that ran and was closed. In the rounds
    // without an update the posted close still arrives, but must leave the result at 0.
    EXPECT_EQ(w.frmUpdate()->ModalResult() != 0, updated) << "update dialog shown";
    const auto items = w.ComboName().Items();
    EXPECT_EQ(std::find(items.begin(), items.end(), L"Later") != items.end(), updated) << "selector refilled";
    win.reset();
  }
}

TEST_F(MainWindowTest, EveryWayOfClosingWritesTheMarkAndThePage) {
  struct Case {
    const wchar_t* page;
    std::function<void(MainWindowTest&)> close;
  };
  // Each Exit button is clicked on its own page, then come the menu item, a plain WM_CLOSE and the
  // system menu's command, which Windows by default turns into WM_CLOSE.
  const Case cases[] = {
      {L"tabProfiles", [](MainWindowTest& t) { t.Click(L"btnExit"); }},
      {L"tabCustom", [](MainWindowTest& t) { t.Click(L"btnExit2"); }},
      {L"tabButtons", [](MainWindowTest& t) { t.Click(L"btnExit3"); }},
      {L"tabCustom", [](MainWindowTest& t) { t.ChooseMenu(L"Close1"); }},
      {L"tabButtons", [](MainWindowTest& t) { SendMessageW(t.win->hwnd(), WM_CLOSE, 0, 0); }},
      {L"tabProfiles", [](MainWindowTest& t) { SendMessageW(t.win->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    // The old mark 3 makes the change to 6 visible in the file, and the Hints line shows that
    // closing keeps other settings.
    Write(L"Profiles.ini", "[General]\r\nUpdated=3\r\nHints=No\r\n");
    // The mark 3 brings up the first-run prompt during Open. Cancel passes over it; OK would start
    // the update dialog, which nothing here closes.
    services.answers = {IDCANCEL};
    TfrmProfile& w = Open();
    w.PageControl1().SetActivePage(w[c.page]);
    c.close(*this);
    EXPECT_FALSE(IsOpen());
    // The whole file is compared: Updated changes in its place, Hints stays, and Active Tab is
    // added at the end, for example as tabCustom. The page name is plain ASCII, so copying it
    // character by character narrows it correctly.
    EXPECT_EQ(Read(L"Profiles.ini"),
              "[General]\r\nUpdated=6\r\nHints=No\r\nActive Tab=" + std::string(c.page, c.page + wcslen(c.page)) + "\r\n");
    win.reset();
  }
  // Without Profiles.ini, closing creates it.
  DeleteFileW((dir + L"Profiles.ini").c_str());
  Open();
  Click(L"btnExit");
  EXPECT_EQ(Read(L"Profiles.ini"), "[General]\r\nUpdated=6\r\nActive Tab=tabProfiles\r\n");
}

TEST_F(MainWindowTest, ReadOnlyRegistryAtCloseShowsTheErrorAndKeepsTheWindow) {
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n");
  // The mark is already 6, so opening shows no prompt and the one message expected below comes
  // from the refused close.
  SetFileAttributesW((dir + L"Profiles.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  TfrmProfile& w = Open();
  Click(L"btnExit");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"Unable to write to " + dir + L"Profiles.ini.");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  EXPECT_TRUE(IsOpen());
  // The window goes on living after the refused close, so its message texts must still be loaded
  // and readable.
  EXPECT_TRUE(w.messages.has_value());
  EXPECT_FALSE(w.Message(lang::Msg::FirstRun).empty());
  EXPECT_EQ(Read(L"Profiles.ini"), "[General]\r\nUpdated=6\r\n");
  // With the file writable again the same button closes the window, so the failed attempt has left
  // nothing that blocks a second one. Windows also refuses to delete a read-only file.
  SetFileAttributesW((dir + L"Profiles.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
  Click(L"btnExit");
  EXPECT_FALSE(IsOpen());
}

TEST_F(MainWindowTest, CheckitemsComparesExactly) {
  TfrmProfile& w = Open();
  w.ComboName().Clear();
  w.ComboName().Add(L"Work");
  w.ComboName().Add(L"Opera");
  // Standard combo box searches ignore case or accept a prefix; they would take "work" or "Wor"
  // for Work. Only the whole name in the same case counts as listed.
  for (auto [text, listed] : {std::pair{L"Work", true}, {L"work", false}, {L"Opera", true}, {L"", false}, {L"Wor", false}}) {
    w.ComboName().SetText(text);
    EXPECT_EQ(w.checkitems(), listed) << std::wstring(text).size();
  }
  // Asking about names that are not listed must not add them.
  EXPECT_EQ(w.ComboName().Count(), 2);
}

TEST_F(MainWindowTest, OkKeepsTheWindowWhenApplyStopsEarly) {
  Open();
  // An empty name is refused by Apply, so OK has nothing to close after. The flag must be false
  // again as well, not left over from the refused attempt.
  win->ComboName().SetText(L"");
  Click(L"btnOK");
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(win->closeAfterApply);
}

// A real window of the companion launcher, minimised.
class LauncherWindow {
 public:
  // STATIC is a ready-made window class, so no registration is needed, and the title is what tells
  // this window from others of that class.
  LauncherWindow() {
    hwnd_ = CreateWindowExW(0, L"STATIC", L"Pellavane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                            nullptr, nullptr, nullptr);
    ShowWindow(hwnd_, SW_MINIMIZE);
    ui::PumpMessages();
  }
  ~LauncherWindow() { DestroyWindow(hwnd_); }
  bool Minimised() const { return IsIconic(hwnd_) != 0; }

 private:
  HWND hwnd_;
};

TEST_F(MainWindowTest, ExitButtonsRestoreTheLauncherAndFileExitDoesNot) {
  // Each round has its own launcher window, minimised anew, so a restore in one round cannot pass
  // for one in the next.
  for (auto [exit, page] : {std::pair{L"btnExit", 0}, {L"btnExit2", 1}, {L"btnExit3", 2}}) {
    LauncherWindow launcher;
    ASSERT_TRUE(launcher.Minimised());
    TfrmProfile& w = Open();
    // Pages() is in tab order, so the number paired with each button brings up the page that the
    // button is on.
    w.PageControl1().SetActivePage(*w.PageControl1().Pages()[page]);
    Click(exit);
    EXPECT_FALSE(launcher.Minimised()) << "restored by the Exit button of page " << page;
    EXPECT_FALSE(IsOpen());
    win.reset();
  }
  LauncherWindow launcher;
  Open();
  ChooseMenu(L"Close1");
  EXPECT_TRUE(launcher.Minimised());
  EXPECT_FALSE(IsOpen());
}

TEST_F(MainWindowTest, KeyboardSwitchesPages) {
  TfrmProfile& w = Open();
  // Does by hand what a message loop does: the window sees the message first, and it is dispatched
  // only if PreTranslate leaves it. SendMessage would go straight to the edit field and skip that
  // step.
  auto send = [&](UINT message, WPARAM key) {
    MSG msg{};
    msg.hwnd = w.ComboName().EditWindow();
    msg.message = message;
    msg.wParam = key;
    if (!w.PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  };
  // WM_SYSCHAR is what Alt with a letter produces. The letters come in mixed case to show that
  // case does not matter: a small p finds the capital P of the caption.
  send(WM_SYSCHAR, L'z');  // Customi&ze Opera
  EXPECT_EQ(w.PageControl1().ActivePage().name(), L"tabCustom");
  send(WM_SYSCHAR, L'T');  // Customize &Toolbar
  EXPECT_EQ(w.PageControl1().ActivePage().name(), L"tabButtons");
  send(WM_SYSCHAR, L'p');  // Manage &Profiles
  EXPECT_EQ(w.PageControl1().ActivePage().name(), L"tabProfiles");
}

TEST_F(MainWindowTest, ExitWithoutLauncherSimplyCloses) {
  Open();
  Click(L"btnExit");
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(services.shown.empty());
}

TEST_F(MainWindowTest, DesktopIconOptionOnlyWithTheLauncherInTheWorkingFolder) {
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  // The launcher's file stays in the install folder in both rounds and only the current folder
  // changes, so the option must follow the current folder.
  Write(L"Pellavane.exe", "");
  const std::wstring other = testfiles::MakeTempFolder(L"cwd");
  for (bool inWorkingFolder : {true, false}) {
    SetCurrentDirectoryW(inWorkingFolder ? dir.c_str() : other.c_str());
    TfrmProfile& w = Open();
    EXPECT_EQ(w[L"chkLink"].Visible(), inWorkingFolder);
    EXPECT_EQ(w[L"lblLink"].Visible(), inWorkingFolder);
    // The box is checked even while hidden, so its state alone does not tell whether the option
    // was offered.
    EXPECT_TRUE(w.Get<ui::CheckBox>(L"chkLink").Checked());
    win.reset();
  }
  // After the last round the current folder is the second temporary one, so it has to be left
  // before it can be removed.
  SetCurrentDirectoryW(old);
  testfiles::RemoveFolder(other);
}

}  // namespace
}  // namespace kestrune::testing
