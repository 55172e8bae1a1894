// The update dialog over fixture installs: which folders it lists, what the upgrade writes into
// each ticked profile and into Profiles.ini, and the boxes it shows.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "Keyboard.h"
#include "Screenshot.h"
#include "about/Contact.h"
#include "app/MainWindowFixture.h"
#include "ini/IniFile.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "registry/Registry.h"
#include "upgrade/frmUpdate.h"

namespace kestrune::testing {
namespace {

using Names = std::vector<std::wstring>;

// Keeps only the low byte of each character, so the result is exact up to U+00FF: 0x00E9 becomes
// the byte 0xE9, while anything higher loses its upper half. The ini texts here are built as
// bytes, hence the conversion.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(static_cast<char>(c));
  return s;
}

// The rows cover three situations: keys with a value, keys present but empty (Banner Image, Mail
// Style File), and keys that the upgrade does not carry over (Title, Hot List File Ver2, the JAVA
// section). Tests also search this text for "[User Prefs]", "dir.gif" and "skin.zip", so those
// spellings must stay.
const char kSourceKeys[] =
    "[User Prefs]\r\nDirectory Image=dir.gif\r\nDrive Image=drive.gif\r\nLink Image=link.gif\r\nBanner Image=\r\n"
    "Splash image=splash.bmp\r\nBase Skin Image=skin.zip\r\nCache Style File=cache.css\r\nMail Style File=\r\n"
    "Title=Opera\r\nHot List File Ver2=C:\\Opera\\Opera6.adr\r\n"
    "[Adv User Prefs]\r\nHttp Accept Language=en\r\n"
    "[JAVA]\r\nOPERA CLASSPATH=C:\\Java\r\n";

class UpgradeTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // dir ends with a separator so that names can be appended to it. MAINDIR and Opera Path are
    // compared without one, so it is cut off here.
    browserDir = dir.substr(0, dir.size() - 1);
    source = "[INSTALL]\r\nMAINDIR=" + Narrow(browserDir) + "\r\nOVER=6.05\r\nLANGUAGE=en\r\n" + kSourceKeys;
    Write(L"Opera6.ini", source);
    // Two bytes are enough, as no test here starts the browser; the file only has to exist.
    // Deleting it is what makes the upgrade warn and fail in
    // WithoutTheBrowserEveryTickedEntryFails.
    Write(L"Opera.exe", "MZ");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  }

  std::wstring Folder(const std::wstring& name) const { return dir + L"Profiles\\" + name; }
  void MakeFolder(const std::wstring& name, const char* operaIni = nullptr) {
    CreateDirectoryW(Folder(name).c_str(), nullptr);
    if (operaIni) testfiles::WriteBytes(Folder(name) + L"\\Opera.ini", operaIni);
  }
  // A profile folder of an earlier edition that holds nothing but its mail: ticked at the start,
  // without a settings file.
  void MakeMailFolder(const std::wstring& name) {
    MakeFolder(name);
    CreateDirectoryW((Folder(name) + L"\\Mail").c_str(), nullptr);
  }
  std::string ProfileIni(const std::wstring& name) const { return testfiles::ReadBytes(Folder(name) + L"\\Opera.ini"); }
  std::wstring Value(const std::wstring& name, const wchar_t* section, const wchar_t* key) const {
    return IniFile(Folder(name) + L"\\Opera.ini").ReadString(section, key, L"<absent>");
  }
  Names Registered() const { return kestrune::registry::ProfileNames(IniFile(dir + L"Profiles.ini"), false); }

  // Shows the dialog without its modal loop, so that the test can set it as a user would.
  TfrmUpdate& ShowDialog() {
    if (!win) Open();
    TfrmUpdate& dialog = *win->frmUpdate();
    dialog.Show();
    ui::PumpMessages();
    return dialog;
  }
  void PressUpdate(TfrmUpdate& dialog) {
    services.shown.clear();
    SendMessageW(dialog[L"btnUpdate"].hwnd(), BM_CLICK, 0, 0);
    ui::PumpMessages();
  }
  Names Listed(TfrmUpdate& dialog) const {
    Names names;
    for (int i = 0; i < dialog.Memo1().Count(); ++i) names.push_back(dialog.Memo1().Item(i));
    return names;
  }
  void TickAll(TfrmUpdate& dialog) {
    for (int i = 0; i < dialog.Memo1().Count(); ++i) dialog.Memo1().SetChecked(i, true);
  }
  // The boxes shown, as "kind:text".
  Names Boxes() const {
    Names out;
    for (const Shown& s : services.shown) {
      const wchar_t* kind = s.kind == ui::MsgKind::Information ? L"info:"
                            : s.kind == ui::MsgKind::Error     ? L"error:"
                            : s.kind == ui::MsgKind::Warning   ? L"warning:"
                                                               : L"other:";
      out.push_back(kind + s.text);
    }
    return out;
  }
  static std::wstring Done(const std::wstring& name) { return L"info:Profile \"" + name + L"\" update successful."; }
  static std::wstring Failed(const std::wstring& name) {
    return L"error:Profile \"" + name + L"\" update not successful.";
  }

  std::wstring browserDir;
  // The text SetUp wrote to Opera6.ini. Tests that need another default install change a copy and
  // write that.
  std::string source;
};

// Ticked at the start are the folders that hold a profile and are not registered; the others
// are listed unticked with the reason beside them.
TEST_F(UpgradeTest, ListsTheVisibleDirectSubfoldersAndTicksThoseThatNeedTheUpgrade) {
  MakeFolder(L"Alpha", "[User Prefs]\r\n");  // an earlier edition's settings file
  MakeMailFolder(L"Beta");
  CreateDirectoryW((Folder(L"Beta") + L"\\Mail\\Inbox").c_str(), nullptr);  // nested: never an entry
  MakeFolder(L"Tallowick Travel");  // the user's own notes
  testfiles::WriteBytes(Folder(L"Tallowick Travel") + L"\\notes.txt", "Pack the map.\r\n");
  MakeFolder(L"Home");
  testfiles::WriteBytes(Folder(L"Home") + L"\\Opera6.ini", "[User Prefs]\r\n");
  testfiles::WriteBytes(Folder(L"Home") + L"\\Home.adr", "Opera Hotlist version 2.0\r\n");
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=1\r\nNum1=home\r\n");  // registered, letter case aside
  MakeFolder(L"Hidden", "[User Prefs]\r\n");
  SetFileAttributesW(Folder(L"Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
  MakeFolder(L"System", "[User Prefs]\r\n");
  SetFileAttributesW(Folder(L"System").c_str(), FILE_ATTRIBUTE_SYSTEM);
  testfiles::WriteBytes(Folder(L"file.txt"), "not a folder");
  TfrmUpdate& dialog = ShowDialog();

  std::vector<std::tuple<std::wstring, bool, std::wstring>> entries;  // name, ticked, note
  for (int i = 0; i < dialog.Memo1().Count(); ++i)
    entries.emplace_back(dialog.Memo1().Item(i), dialog.Memo1().Checked(i), dialog.Memo1().Note(i));
  std::sort(entries.begin(), entries.end());
  const decltype(entries) expected = {
      {L"Alpha", true, L""},
      {L"Beta", true, L""},
      {L"Home", false, L"already registered"},
      {L"Tallowick Travel", false, L"no settings, bookmarks or mail"},
  };
  EXPECT_EQ(entries, expected);
  SaveScreenshot(dialog.hwnd(), L"update-dialog");
  EXPECT_TRUE(dialog[L"btnUpdate"].Enabled());

  // The notes stand beside the names, whole, inside the list.
  RECT list;
  GetClientRect(dialog.Memo1().hwnd(), &list);
  const int names = static_cast<int>(SendMessageW(dialog.Memo1().hwnd(), LVM_GETCOLUMNWIDTH, 0, 0));
  const int notes = static_cast<int>(SendMessageW(dialog.Memo1().hwnd(), LVM_GETCOLUMNWIDTH, 1, 0));
  const int widest = static_cast<int>(SendMessageW(dialog.Memo1().hwnd(), LVM_GETSTRINGWIDTHW, 0,
                                                   reinterpret_cast<LPARAM>(L"no settings, bookmarks or mail")));
  EXPECT_GT(names, static_cast<int>(SendMessageW(dialog.Memo1().hwnd(), LVM_GETSTRINGWIDTHW, 0,
                                                 reinterpret_cast<LPARAM>(L"Tallowick Travel"))));
  EXPECT_GT(notes, widest);
  EXPECT_LE(names + notes, list.right) << "a note runs out of the list";

  EXPECT_EQ(dialog.Caption(), L"Kestrune Update");
  EXPECT_EQ(dialog[L"btnCancel"].Caption(), L"&Cancel");
  EXPECT_EQ(dialog[L"btnUpdate"].Caption(), L"&Update");
  EXPECT_EQ(dialog[L"btnCancel"].Hint(), L"Reject");
  EXPECT_EQ(dialog[L"btnUpdate"].Hint(), L"Accept");
  const std::wstring text = dialog[L"Label1"].Caption();
  EXPECT_EQ(text.find(L"This will add any lines missing"), 0u);
  EXPECT_NE(text.find(L"\r\n\r\nIt will also add missing Profile names"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\n\r\nCheck the boxes beside the Profiles"), std::wstring::npos);
  EXPECT_EQ(ControlLogFont(dialog.Memo1()).lfHeight, ControlLogFont(win->ComboName()).lfHeight);
  EXPECT_EQ(std::wstring(ControlLogFont(dialog.Memo1()).lfFaceName), win->Font().face);
  EXPECT_TRUE(dialog.ShowHints()) << "the dialog shows its hints whatever the main window's switch";

  // The list is a real check list: a user's untick reads back.
  const bool first = dialog.Memo1().Checked(0), second = dialog.Memo1().Checked(1);
  dialog.Memo1().SetChecked(0, !first);
  EXPECT_EQ(dialog.Memo1().Checked(0), !first);
  EXPECT_EQ(dialog.Memo1().Checked(1), second);
}

// The keyboard alone: the list has the focus whenever the dialog opens, Tab goes from it to Update
// to Cancel and back, the explanation is passed by (and let go again when clicked into), and Space
// ticks the focused entry.
TEST_F(UpgradeTest, TheKeyboardStartsInTheListAndTabWalksListUpdateCancel) {
  MakeFolder(L"Alpha", "[User Prefs]\r\n");
  MakeFolder(L"Beta");
  TfrmUpdate& dialog = ShowDialog();
  const HWND list = dialog.Memo1().hwnd(), update = dialog[L"btnUpdate"].hwnd(),
             cancel = dialog[L"btnCancel"].hwnd(), explanation = dialog[L"Label1"].hwnd();
  EXPECT_FALSE(GetWindowLongW(explanation, GWL_STYLE) & WS_TABSTOP);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing ? "shown again after the focus was on Cancel" : "first showing");
    Settle();
    EXPECT_EQ(Focused(), list);
    std::vector<HWND> walk;
    for (int i = 0; i < 4; ++i) {
      Press({VK_TAB});
      walk.push_back(Focused());
    }
    EXPECT_EQ(walk, (std::vector<HWND>{update, cancel, list, update}));
    Press({VK_SHIFT, VK_TAB});
    Press({VK_SHIFT, VK_TAB});
    EXPECT_EQ(Focused(), cancel) << "Shift+Tab goes back round";
    // Left with the focus on Cancel, then shown anew, as the main window does.
    ShowWindow(dialog.hwnd(), SW_HIDE);
    dialog.FormClose();
    SetForegroundWindow(win->hwnd());
    Settle();
    dialog.Show();
  }
  Settle();

  // Space ticks the entry with the focus, and only that one.
  const Names listed = Listed(dialog);
  const int beta = listed[0] == L"Beta" ? 0 : 1;
  ASSERT_FALSE(dialog.Memo1().Checked(beta));
  ASSERT_TRUE(dialog.Memo1().Checked(1 - beta));
  if (beta == 1) Press({VK_DOWN});
  Press({VK_SPACE});
  EXPECT_TRUE(dialog.Memo1().Checked(beta));
  EXPECT_TRUE(dialog.Memo1().Checked(1 - beta));
  EXPECT_EQ(Focused(), list);
  EXPECT_TRUE(services.shown.empty()) << "Space pressed a button";

  // A click into the explanation takes the focus there, to read and scroll; Tab leaves it.
  PostMessageW(explanation, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  PostMessageW(explanation, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  Settle();
  ASSERT_EQ(Focused(), explanation);
  Press({VK_TAB});
  EXPECT_EQ(Focused(), list);
  SetFocus(explanation);
  Press({VK_SHIFT, VK_TAB});
  EXPECT_EQ(Focused(), cancel);
  EXPECT_EQ(Read(L"Profiles.ini"), "<missing>") << "no key started the upgrade";
}

// The buttons hold their captions, English and German, from the smallest to the largest font the
// font dialog offers, and stay inside the dialog.
TEST_F(UpgradeTest, ButtonsHoldTheirCaptionsInEveryFont) {
  MakeFolder(L"Alpha");
  // English has to come first. Once copied, Vazozur.ini stays in the install folder, so every
  // later pass would be German.
  for (bool german : {false, true}) {
    if (german) CopyFileW(KESTRUNE_SOURCE_DIR_W L"\\lang\\Vazozur-de.ini", (dir + L"Vazozur.ini").c_str(), FALSE);
    for (int size : {6, 8, 14}) {
      SCOPED_TRACE((german ? "German, " : "English, ") + std::to_string(size) + " points");
      Write(L"Profiles.ini", "[Control]\r\nFont=MS Sans Serif\r\nSize=" + std::to_string(size) + "\r\nCharset=0\r\n");
      TfrmUpdate& dialog = ShowDialog();
      if (german && size == 14) SaveScreenshot(dialog.hwnd(), L"update-dialog-de-14pt");
      RECT client;
      GetClientRect(dialog.hwnd(), &client);
      // Starts as an empty rectangle, so the first button is checked against the left edge at 0
      // and the second against the right edge of the first. The names in the loop must therefore
      // run from left to right.
      RECT previous{};
      for (const wchar_t* name : {L"btnUpdate", L"btnCancel"}) {
        const ui::Control& button = dialog[name];
        const std::wstring text = button.Caption();
        HDC dc = GetDC(button.hwnd());
        // A fresh device context holds the system font, so the button's own font is selected
        // before measuring; otherwise the width would not match what is drawn. The old font goes
        // back in before the context is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button.hwnd(), WM_GETFONT, 0, 0)));
        RECT need{0, 0, 0, 0};
        // DT_CALCRECT only measures. As the rectangle starts at 0, its right and bottom become the
        // width and height needed. The ampersand is taken as a mnemonic mark, so "&Update" is
        // measured as "Update".
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        ReleaseDC(button.hwnd(), dc);
        const RECT r = button.BoundsInForm();
        EXPECT_GE(r.right - r.left, need.right + dialog.Scale(8)) << Narrow(text);
        EXPECT_GE(r.bottom - r.top, need.bottom + dialog.Scale(4)) << Narrow(text);
        EXPECT_LE(r.bottom, client.bottom) << Narrow(text);
        EXPECT_GE(r.left, previous.right) << "overlap";
        previous = r;
      }
      // The next pass writes another size into Profiles.ini, and only a newly opened window picks
      // it up.
      win.reset();
    }
  }
}

TEST_F(UpgradeTest, TheUpdateButtonIsEnabledFirstThenOnlyOverEntries) {
  // RemoveDirectoryW works only on an empty folder, so this has to happen before any MakeFolder
  // call.
  RemoveDirectoryW((dir + L"Profiles").c_str());  // a missing folder lists nothing
  Open();
  TfrmUpdate& dialog = *win->frmUpdate();
  // ShowModal does not return until the dialog closes, so the closing message must already be
  // queued. Posted afterwards, it would never be reached.
  PostMessageW(dialog.hwnd(), WM_CLOSE, 0, 0);
  dialog.ShowModal();  // no Profiles entries
  EXPECT_FALSE(dialog[L"btnUpdate"].Enabled()) << "closing disables it";
  EXPECT_EQ(dialog.Memo1().Count(), 0);

  PostMessageW(dialog.hwnd(), WM_CLOSE, 0, 0);
  dialog.Show();
  EXPECT_FALSE(dialog[L"btnUpdate"].Enabled()) << "an empty list leaves it off";
  dialog.FormClose();

  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  MakeFolder(L"Alpha");
  // Showing the dialog again reads the folder again, so the same dialog object now finds Alpha,
  // created since the last time.
  dialog.Show();
  EXPECT_TRUE(dialog[L"btnUpdate"].Enabled());
  EXPECT_EQ(dialog.Memo1().Count(), 1);
}

// However the dialog is left without Update, nothing is written and the list is emptied.
TEST_F(UpgradeTest, CancelEscAndTheCloseBoxWriteNothing) {
  MakeFolder(L"Old");
  Open();
  TfrmUpdate& dialog = *win->frmUpdate();
  struct Case {
    const char* what;
    std::function<void()> leave;  // posted before the dialog runs its loop
  };
  // Each case leaves by another route, and all must end in the same state. The Cancel message is
  // built as a real button sends it: control id in the low word, BN_CLICKED in the high word, the
  // button's handle in lParam. The same dialog object serves all three cases, so it must also be
  // able to run again after closing.
  const Case cases[] = {
      {"Cancel", [&] {
         HWND b = dialog[L"btnCancel"].hwnd();
         PostMessageW(dialog.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED), reinterpret_cast<LPARAM>(b));
       }},
      {"Esc", [&] { PostMessageW(dialog.Memo1().hwnd(), WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"the close box", [&] { PostMessageW(dialog.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.leave();
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_EQ(dialog.Memo1().Count(), 0);
    EXPECT_FALSE(dialog[L"btnUpdate"].Enabled());
    EXPECT_EQ(ProfileIni(L"Old"), "<missing>");
    EXPECT_EQ(Read(L"Profiles.ini"), "<missing>");
    EXPECT_TRUE(services.shown.empty());
  }
}

TEST_F(UpgradeTest, AFolderWithoutOperaIniGetsOnlyTheTableKeysAndIsRegistered) {
  MakeMailFolder(L"Old");
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=1\r\nNum1=Home\r\n");
  TfrmUpdate& dialog = ShowDialog();
  PressUpdate(dialog);
  EXPECT_EQ(Boxes(), Names{Done(L"Old")});
  EXPECT_EQ(dialog.ModalResult(), IDOK) << "closed";

  const std::wstring date = clock::ShortDate();
  const std::string expected =
      "[USER PREFS]\r\nDirectory Image=dir.gif\r\nDrive Image=drive.gif\r\nLink Image=link.gif\r\nFile Image=\r\n"
      "Banner Image=\r\nSplash image=splash.bmp\r\nSplash text position=180,200\r\nBase Skin Image=skin.zip\r\n"
      "Cache Style File=cache.css\r\nDir Style File=\r\nDrives Style File=\r\nHistory Style File=\r\n"
      "IM Style File=\r\nPlugins Style File=\r\nAbout Style File=\r\nMime Style File=\r\n"
      "Mime Headers Style File=\r\nCSR CSS File=\r\nWML CSS FILE=\r\nOPF CSS FILE=\r\nLanguage Codes File=\r\n"
      "Startup Dialog Image 1=\r\nStartup Dialog Image 2=\r\n"
      "[Adv User Prefs]\r\nPlugin ignore file=\r\nHttp Accept Language=en\r\n"
      "[INSTALL]\r\nMAINDIR=" + Narrow(browserDir) + "\r\nUPGRADE=\r\nDATE=\r\nOVER=6.05\r\nOBETAVER=\r\n"
      "OWIN32=\r\nHELLO=\r\nLANGUAGE=en\r\n"
      "[PROFILE]\r\nUpdate Version=Kestrune 3.11\r\nUpdate Date=" + Narrow(date) + "\r\nContact=" +
      Narrow(contact::kSupportName) + "\r\nE-mail=" + Narrow(contact::kSupportEmail) + "\r\n";
  // "Mail Style File" is empty in the source, so it is not written; nor is any key of the source
  // that the table does not name ("Title", "Hot List File Ver2", the JAVA section).
  EXPECT_EQ(ProfileIni(L"Old"), expected);

  IniFile registry(dir + L"Profiles.ini");
  EXPECT_EQ(Registered(), (Names{L"Home", L"Old"}));
  EXPECT_EQ(registry.ReadString(L"Old", L"Profile Path", L""), dir + L"Profiles\\Old");
  EXPECT_EQ(registry.ReadString(L"Old", L"Opera Path", L""), browserDir);
  EXPECT_EQ(registry.ReadString(L"General", L"Updated", L""), L"6") << "the upgrade leaves the mark alone";
}

// What each kind of folder becomes, one entry per case, ticked by the user where the dialog does
// not tick it.
TEST_F(UpgradeTest, EachFolderIsCompletedAndRegisteredAtMostOnce) {
  struct Case {
    const char* what;
    const wchar_t* name;
    const char* opera6;  // an Opera6.ini in the folder
    bool registered;     // "Work" is in Profiles.ini
    bool entered;        // the upgrade adds the folder's name
    bool written;        // Opera.ini is written
    const wchar_t* refusal = nullptr;  // why the box says the name was refused (the name check's text)
  };
  const std::wstring ownSection =
      L"This name cannot be used for a profile: General, Profiles, Control and NULL are names Kestrune keeps for itself.";
  const Case cases[] = {
      {"a folder made by this edition keeps its own file", L"New", "[User Prefs]\r\nTitle=Opera - New\r\n", false,
       true, true},
      {"a registered name is completed only", L"Work", nullptr, true, false, true},
      {"a registered name in another case is completed only", L"WORK", nullptr, true, false, true},
      // Success is told only for a registered profile; "Opera" is the default install's entry.
      {"the default install's name is refused", L"Opera", "[User Prefs]\r\n", false, false, false,
       L"The name Opera refers to the default Opera install, not a Profile. You cannot re-create it here. You can edit "
       L"it if you wish in the \"Customize Opera\" tab."},
      {"a name creation allows, the default install's in another case, is registered", L"opera", nullptr, false,
       true, true},
      {"a name the program keeps for itself is refused", L"General", "[User Prefs]\r\n", false, false, false,
       ownSection.c_str()},
      {"the registry's skip mark is refused", L"NULL", nullptr, false, false, false, ownSection.c_str()},
      {"a name with a leading blank is refused", L" Old", "[User Prefs]\r\n", false, false, false,
       L"This name cannot be used for a profile: it starts with a blank or ends with a blank or a dot."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFolder(c.name);
    if (c.opera6) testfiles::WriteBytes(Folder(c.name) + L"\\Opera6.ini", c.opera6);
    const std::string registry =
        c.registered ? "[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n[Work]\r\nProfile Path=" + Narrow(Folder(L"Work")) + "\r\n"
                     : "[Profiles]\r\nProfileCount=0\r\n";
    Write(L"Profiles.ini", registry);
    TfrmUpdate& dialog = ShowDialog();
    ASSERT_EQ(Listed(dialog), Names{c.name});
    // Only an unregistered folder with a settings file is ticked; a refused name never is.
    EXPECT_EQ(dialog.Memo1().Checked(0), c.opera6 && !c.refusal);
    if (c.refusal) {
      EXPECT_EQ(dialog.Memo1().Note(0), L"name cannot be used");
    }
    TickAll(dialog);
    PressUpdate(dialog);
    EXPECT_EQ(Boxes(), Names{c.written ? Done(c.name) : Failed(c.name) + (c.refusal ? L"\n" + std::wstring(c.refusal) : L"")});
    EXPECT_EQ(Value(c.name, L"INSTALL", L"MAINDIR"), c.written ? browserDir : L"<absent>");
    if (c.opera6) {
      EXPECT_EQ(testfiles::ReadBytes(Folder(c.name) + L"\\Opera6.ini"), c.opera6) << "byte for byte";
    }
    if (c.entered) {
      EXPECT_EQ(Registered(), Names{c.name});
    } else {
      EXPECT_EQ(Read(L"Profiles.ini"), registry);
    }
    win.reset();
    testfiles::RemoveFolder(Folder(c.name) + L"\\");
  }
}

TEST_F(UpgradeTest, FillAndSetRulesOnAProfileWithValues) {
  struct Case {
    const char* what;
    const char* sourceExtra;  // added to the source's [User Prefs]
    const wchar_t* key;
    const char* before;       // the profile's line, nullptr: none
    const wchar_t* after;
  };
  const Case cases[] = {
      {"set: an empty source value empties the profile's", "", L"Banner Image", "Banner Image=mine.gif", L""},
      {"set: the source replaces the profile's", "", L"Base Skin Image", "Base Skin Image=mine.zip", L"skin.zip"},
      {"fill: an empty value is filled", "", L"Directory Image", "Directory Image=", L"dir.gif"},
      {"fill: a value stays", "", L"Drive Image", "Drive Image=mine.gif", L"mine.gif"},
      {"set: no source key gives the default position", "", L"Splash text position", "Splash text position=1,2",
       L"180,200"},
      {"set: an empty source key empties the position", "Splash text position=\r\n", L"Splash text position",
       "Splash text position=1,2", L""},
      {"fill when set: an empty source writes nothing", "", L"Mail Style File", nullptr, L"<absent>"},
      {"a key the table does not name stays", "", L"Title", "Title=Opera - Old", L"Opera - Old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string src = source;
    src.insert(src.find("[User Prefs]\r\n") + 14, c.sourceExtra);
    Write(L"Opera6.ini", src);
    MakeFolder(L"Old", (std::string("[User Prefs]\r\n") + (c.before ? c.before : "") + "\r\n").c_str());
    DeleteFileW((dir + L"Profiles.ini").c_str());  // not registered by the case before: ticked
    TfrmUpdate& dialog = ShowDialog();
    PressUpdate(dialog);
    EXPECT_EQ(Value(L"Old", L"USER PREFS", c.key), c.after);
    win.reset();
    testfiles::RemoveFolder(Folder(L"Old") + L"\\");
  }
}

TEST_F(UpgradeTest, UpgradingTwiceChangesOnlyTheSetRows) {
  MakeFolder(L"Old", "[User Prefs]\r\nDrive Image=mine.gif\r\n");
  TfrmUpdate& dialog = ShowDialog();
  PressUpdate(dialog);
  const Names first = IniFile(Folder(L"Old") + L"\\Opera.ini").ReadSectionValues(L"User Prefs");
  const std::string registry = Read(L"Profiles.ini");

  // Between the runs the default install changes a set row and a fill row.
  std::string src = source;
  src.replace(src.find("skin.zip"), 8, "new.zip");
  src.replace(src.find("dir.gif"), 7, "newdir.gif");
  Write(L"Opera6.ini", src);
  win->AddToCombo();  // as File > Update does when the dialog closes
  dialog.Show();
  ui::PumpMessages();
  // Registered now, the profile is offered but no longer ticked; the user ticks it.
  ASSERT_EQ(Listed(dialog), Names{L"Old"});
  EXPECT_FALSE(dialog.Memo1().Checked(0));
  EXPECT_EQ(dialog.Memo1().Note(0), L"already registered");
  PressUpdate(dialog);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Value(L"Old", L"USER PREFS", L"Base Skin Image"), L"skin.zip") << "rewritten without a tick";
  dialog.Show();
  ui::PumpMessages();
  TickAll(dialog);
  PressUpdate(dialog);
  Names second = IniFile(Folder(L"Old") + L"\\Opera.ini").ReadSectionValues(L"User Prefs");
  Names changed;
  for (size_t i = 0; i < second.size(); ++i)
    if (i >= first.size() || second[i] != first[i]) changed.push_back(second[i]);
  EXPECT_EQ(changed, Names{L"Base Skin Image=new.zip"});
  EXPECT_EQ(Value(L"Old", L"PROFILE", L"Update Date"), clock::ShortDate());
  EXPECT_EQ(Read(L"Profiles.ini"), registry) << "registered once";
}

TEST_F(UpgradeTest, OnlyTickedEntriesAreTouched) {
  MakeMailFolder(L"Alpha");
  MakeMailFolder(L"Beta");
  MakeMailFolder(L"Gamma");
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=0\r\n");
  TfrmUpdate& dialog = ShowDialog();
  const Names listed = Listed(dialog);
  for (int i = 0; i < 3; ++i)
    if (listed[static_cast<size_t>(i)] == L"Beta") dialog.Memo1().SetChecked(i, false);
  PressUpdate(dialog);
  Names expected;
  for (const std::wstring& name : listed)
    if (name != L"Beta") expected.push_back(name);
  Names boxes;
  for (const std::wstring& name : expected) boxes.push_back(Done(name));
  EXPECT_EQ(Boxes(), boxes) << "in list order";
  EXPECT_EQ(ProfileIni(L"Beta"), "<missing>");
  EXPECT_EQ(Registered(), expected);

  // Nothing ticked: the button only closes the dialog.
  dialog.Show();
  ui::PumpMessages();
  for (int i = 0; i < 3; ++i) dialog.Memo1().SetChecked(i, false);
  const std::string registry = Read(L"Profiles.ini");
  PressUpdate(dialog);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(dialog.ModalResult(), IDOK);
  EXPECT_EQ(Read(L"Profiles.ini"), registry);
  EXPECT_EQ(ProfileIni(L"Beta"), "<missing>");
}

TEST_F(UpgradeTest, WithoutTheBrowserEveryTickedEntryFails) {
  for (const wchar_t* name : {L"Alpha", L"Beta", L"Gamma"}) MakeMailFolder(name);
  struct Case {
    const char* what;
    bool settings;  // the default install's settings file exists
  };
  for (const Case& c : {Case{"Opera.exe missing: warning and error alternate", true},
                        Case{"no default install: errors only", false}}) {
    SCOPED_TRACE(c.what);
    DeleteFileW((dir + L"Opera.exe").c_str());
    if (!c.settings) DeleteFileW((dir + L"Opera6.ini").c_str());
    TfrmUpdate& dialog = ShowDialog();
    const Names listed = Listed(dialog);
    PressUpdate(dialog);
    Names expected;
    for (const std::wstring& name : listed) {
      if (c.settings) expected.push_back(L"warning:" + win->Message(lang::Msg::NoOperaExe));
      expected.push_back(Failed(name));
    }
    EXPECT_EQ(Boxes(), expected);
    EXPECT_EQ(dialog.ModalResult(), IDOK);
    for (const std::wstring& name : listed) EXPECT_EQ(ProfileIni(name), "<missing>");
    EXPECT_EQ(Read(L"Profiles.ini"), "<missing>");
    win.reset();
  }
}

TEST_F(UpgradeTest, AWriteThatFailsStopsTheRunAndKeepsTheDialogOpen) {
  // Both files are made read-only because either folder may come first in the list. Whichever does
  // must fail, and the other must not be tried.
  MakeFolder(L"Alpha", "[User Prefs]\r\n");
  MakeFolder(L"Beta", "[User Prefs]\r\n");
  SetFileAttributesW((Folder(L"Alpha") + L"\\Opera.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW((Folder(L"Beta") + L"\\Opera.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  TfrmUpdate& dialog = ShowDialog();
  // Set to 0 beforehand so that a 0 after the press shows that the failed run did not close the
  // dialog.
  dialog.SetModalResult(0);
  PressUpdate(dialog);
  ASSERT_EQ(services.shown.size(), 1u) << "later entries are not processed";
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  EXPECT_EQ(services.shown[0].text.find(L"Unable to write to "), 0u);
  EXPECT_EQ(dialog.ModalResult(), 0) << "the dialog stays open";
  EXPECT_EQ(Read(L"Profiles.ini"), "<missing>");
}

// File > Update and the first-run proposal open the dialog for real; the selector is refilled.
// Profiles.ini is written once for the whole run, however many folders it completes; when a
// folder fails part way, the registry lists exactly the profiles completed before it, and those
// are told as done before the error.
TEST_F(UpgradeTest, TheRegistryIsWrittenOnceAndListsExactlyTheCompletedProfiles) {
  const std::wstring registry = dir + L"Profiles.ini";
  // Counts the logged file operations whose path is exactly Profiles.ini. The log is read at the
  // time of the call, so this must be called after the press.
  auto registryWrites = [&] {
    return std::count(files::testing::Operations().begin(), files::testing::Operations().end(), registry);
  };
  for (const wchar_t* name : {L"Alpha", L"Beta", L"Gamma"}) MakeFolder(name, "[User Prefs]\r\n");
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=0\r\n");
  {
    TfrmUpdate& dialog = ShowDialog();
    files::testing::FailOperation(0);
    PressUpdate(dialog);
    EXPECT_EQ(Boxes(), (Names{Done(L"Alpha"), Done(L"Beta"), Done(L"Gamma")}));
    EXPECT_EQ(Registered(), (Names{L"Alpha", L"Beta", L"Gamma"}));
    EXPECT_EQ(registryWrites(), 2) << "one replacement: its copy written, then put in place";
    win.reset();
  }
  // Again from an empty registry, with Beta's file refusing the write.
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=0\r\n");
  // Beta is the middle entry, so one run shows all three fates: Alpha is completed, Beta fails and
  // Gamma is not reached. This relies on the list order Alpha, Beta, Gamma, which the first part
  // has confirmed.
  SetFileAttributesW((Folder(L"Beta") + L"\\Opera.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string gamma = ProfileIni(L"Gamma");
  TfrmUpdate& dialog = ShowDialog();
  dialog.SetModalResult(0);
  PressUpdate(dialog);
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[0].text, L"Profile \"Alpha\" update successful.");
  EXPECT_EQ(services.shown[1].kind, ui::MsgKind::AppError);
  EXPECT_EQ(Registered(), Names{L"Alpha"});
  EXPECT_EQ(ProfileIni(L"Gamma"), gamma) << "the run stops at the failure";
  // Windows refuses to delete a read-only file, so the attribute is lifted before the test ends.
  SetFileAttributesW((Folder(L"Beta") + L"\\Opera.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(UpgradeTest, FileUpdateAndTheFirstRunProposalRefillTheSelector) {
  struct Case {
    const char* what;
    bool firstRun;
  };
  for (const Case& c : {Case{"File > Update", false}, Case{"first-run proposal answered OK", true}}) {
    SCOPED_TRACE(c.what);
    MakeMailFolder(L"Old");
    Write(L"Profiles.ini", std::string("[General]\r\nUpdated=") + (c.firstRun ? "3" : "6") + "\r\n");
    services.shown.clear();
    services.answers = {IDOK};
    TfrmProfile& w = Open(false);
    ui::Control& update = (*w.frmUpdate())[L"btnUpdate"];
    // Pressed once the dialog runs its own loop: the first-run proposal opens it while the window
    // is being shown, the menu afterwards.
    auto pressUpdateLater = [&] {
      PostMessageW(w.frmUpdate()->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(update.hwnd()), BN_CLICKED),
                   reinterpret_cast<LPARAM>(update.hwnd()));
    };
    if (c.firstRun) pressUpdateLater();
    w.Show();
    ui::PumpMessages();
    if (!c.firstRun) {
      EXPECT_EQ(w.ComboName().Items(), Names{L"Opera"});
      pressUpdateLater();
      ChooseMenu(L"Update1");
    }
    EXPECT_EQ(w.frmUpdate()->ModalResult(), IDOK) << "the dialog ran";
    EXPECT_EQ(w.ComboName().Items(), (Names{L"Old", L"Opera"}));
    EXPECT_EQ(w.ComboName().Text(), L"Opera");
    EXPECT_EQ(w.frmUpdate()->Memo1().Count(), 0) << "emptied when it closed";
    win.reset();
    testfiles::RemoveFolder(Folder(L"Old") + L"\\");
  }
}

}  // namespace
}  // namespace kestrune::testing
