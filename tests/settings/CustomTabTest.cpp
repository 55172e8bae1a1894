// The Customize tab on the real window and real settings files: which file a selection reads and
// writes, what a load shows, what Apply and OK write and say, the colour dialog, the splash switch,
// the browse buttons and the captions of the check boxes.
#include <algorithm>
#include <functional>
#include <map>

#include "Immutable.h"
#include "app/MainWindowFixture.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace kestrune::testing {
namespace {

// Copies each char into one wide character with no code page conversion, so it fits only ASCII
// input such as the section names, key names and numbers of the case tables.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
// Puts '?' for each character from 0x80 up, so the result is for failure messages and not for
// comparing.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

// A settings file holding all thirteen keys, with the values given by name.
std::string AllKeys(const std::map<std::string, std::string>& v) {
  // Looks the key up by its exact name. A name in the map that the text below never asks for is
  // dropped silently, so a misspelled key in a test leaves the default in place.
  auto get = [&](const char* key, const char* def) {
    auto it = v.find(key);
    return it == v.end() ? std::string(def) : it->second;
  };
  // The defaults differ from the ones the tab falls back on (30 days against 14, 12 windows
  // against 9, "Home" against "Opera 5"), so a test can tell a value that was read from a missing
  // one. With them the splash box is unticked, since 1 means no tick there, and the other three
  // boxes are ticked. The two Button lines are fixed because the tab has no control for them.
  return "Opera Preferences version 2.0\r\n[User Prefs]\r\nTitle=" + get("Title", "Home") +
         "\r\nButton Directory=C:\\Buttons\r\nButton Set=standard.ini\r\nCache Directory4=" +
         get("Cache Directory4", "C:\\Cache") + "\r\nSplash Image=" + get("Splash Image", "C:\\splash.gif") +
         "\r\nWindow Menu Max Item Count=" + get("Window Menu Max Item Count", "12") +
         "\r\nShow Splash Screen=" + get("Show Splash Screen", "1") +
         "\r\nSplash Text Position=" + get("Splash Text Position", "2000,2000") +
         "\r\nWindowBar Style=" + get("WindowBar Style", "1") +
         "\r\nFullScreenCoverTaskbar=" + get("FullScreenCoverTaskbar", "0") +
         "\r\n[Mail]\r\nMail Root Directory=" + get("Mail Root Directory", "C:\\Mail") +
         "\r\n[TransferWindow]\r\nLogEntryDaysToLive=" + get("LogEntryDaysToLive", "30") +
         "\r\n[Winbar Attention]\r\nRed=" + get("Red", "1") + "\r\nGreen=" + get("Green", "2") +
         "\r\nBlue=" + get("Blue", "3") + "\r\n";
}

// Drives the real window over files in the test's own folder. A test puts files down with Profile,
// opens the window with OpenOnTab, selects a profile with Type, changes controls, and clicks Apply
// or OK. It then compares the bytes of the file and the message boxes, which are collected in
// services.shown instead of being answered by a user.
class CustomTab : public MainWindowTest {
 public:
  // The fault hook is set through a free function, not on the fixture, and the hook used below
  // refers to a local variable of its test. Clearing it here, before the base class tears down,
  // keeps it from outliving that variable when a test ends early.
  void TearDown() override {
    files::testing::SetWriteFault(nullptr);
    MainWindowTest::TearDown();
  }

  // Puts a settings file into the profile folder of `name`.
  void Profile(const std::wstring& name, const wchar_t* file, const std::string& bytes) {
    // CreateDirectoryW makes one level at a time, so the parent comes first. The results are
    // ignored because a second profile, or a second round of a loop, finds the folders already
    // there.
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles\\" + name).c_str(), nullptr);
    testfiles::WriteBytes(dir + L"Profiles\\" + name + L"\\" + file, bytes);
  }
  // For a file that does not exist the bytes read as "<missing>", which the test of a refused
  // Apply relies on.
  std::string ProfileBytes(const std::wstring& name, const wchar_t* file) const {
    return testfiles::ReadBytes(dir + L"Profiles\\" + name + L"\\" + file);
  }

  // The Active Tab entry has to be in Profiles.ini before the window opens. The messages are
  // cleared afterwards, so a test counts only what its own steps bring up.
  TfrmProfile& OpenOnTab() {
    Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\nActive Tab=tabCustom\r\n");
    TfrmProfile& w = Open();
    services.shown.clear();
    return w;
  }
  // Types a name into the selector as the user does, one keystroke after another.
  void Type(const std::wstring& name) {
    // Each character raises a change and so a load: "Work" passes through "W", "Wo" and "Wor",
    // which reset the tab when they have no file, before the whole name loads. Edits not yet
    // applied are lost on the way, so tests select first and edit afterwards.
    ui::ComboBox& combo = win->ComboName();
    combo.SetText(L"");
    SetFocus(combo.EditWindow());
    for (wchar_t c : name) SendMessageW(combo.EditWindow(), WM_CHAR, c, 0);
    ui::PumpMessages();
  }
  // Clicks a label with the mouse.
  void ClickLabel(const wchar_t* name) {
    // The messages go straight to the label's window, so they arrive even when it is disabled,
    // where real mouse input would not. A click that has no effect therefore shows that the
    // handling code itself held it back.
    HWND h = (*win)[name].hwnd();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    ui::PumpMessages();
  }
  void SetText(const wchar_t* control, const std::wstring& text) { (*win)[control].SetCaption(text); }
  std::wstring Text(const wchar_t* control) const { return (*win)[control].Caption(); }
  bool Ticked(const wchar_t* box) const { return win->Get<ui::CheckBox>(box).Checked(); }
  COLORREF Swatch() const { return (*win)[L"ComboEditWinCol"].BackColor(); }
  std::wstring Value(const std::wstring& path, const wchar_t* section, const wchar_t* key) const {
    return IniFile(path).ReadString(section, key, L"<none>");
  }
  // Gives the texts in the order the boxes came up. Comparing the whole vector also catches a box
  // too many, which looking at one entry would not.
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> t;
    for (const Shown& s : services.shown) t.push_back(s.text);
    return t;
  }
};

// No name is typed here: the window opens with "Opera" selected. That name reads Opera6.ini in the
// install folder itself.
TEST_F(CustomTab, OperaReadsAndWritesTheDefaultInstall) {
  Write(L"Opera6.ini", AllKeys({{"Title", "Default"}}));
  // A decoy under Profiles with the same name. Its bytes are compared at the end to show that it
  // was neither read nor written.
  Profile(L"Opera", L"Opera6.ini", AllKeys({{"Title", "Not this one"}}));
  TfrmProfile& w = OpenOnTab();
  EXPECT_EQ(w.ComboName().Text(), L"Opera");
  EXPECT_EQ(w.profileIniPath, dir + L"Opera6.ini");
  EXPECT_EQ(Text(L"EditTitle"), L"Default");
  EXPECT_EQ(Text(L"DEMail"), L"C:\\Mail");
  // Joined from the Button Directory and Button Set lines of the same file, so the selection has
  // reached the toolbar part as well.
  EXPECT_EQ(w.buttons.filePath, L"C:\\Buttons\\standard.ini");
  SetText(L"EditTitle", L"Changed");
  Click(L"btnApplyEdit");
  EXPECT_EQ(Value(dir + L"Opera6.ini", L"User Prefs", L"Title"), L"Changed");
  EXPECT_EQ(ProfileBytes(L"Opera", L"Opera6.ini"), AllKeys({{"Title", "Not this one"}}));
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"Opera\" successful."});
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);
  EXPECT_TRUE(w.closeAfterApply);
}

// The first round has only Opera.ini, the second has both files. Each round checks which file was
// read, by its title, and which one Apply wrote.
TEST_F(CustomTab, AProfileUsesOpera6IniBeforeOperaIni) {
  for (bool both : {false, true}) {
    SCOPED_TRACE(both ? "both files" : "only Opera.ini");
    Profile(L"Work", L"Opera.ini", AllKeys({{"Title", "From Opera.ini"}}));
    if (both) Profile(L"Work", L"Opera6.ini", AllKeys({{"Title", "From Opera6.ini"}}));
    TfrmProfile& w = OpenOnTab();
    Type(L"Work");
    EXPECT_EQ(Text(L"EditTitle"), both ? L"From Opera6.ini" : L"From Opera.ini");
    SetText(L"EditTitle", L"Written");
    Click(L"btnApplyEdit");
    const wchar_t* written = both ? L"Opera6.ini" : L"Opera.ini";
    // The program builds this path with forward slashes while the test made the folder with
    // backslashes. Windows takes both as separators, so they name the same file, but the strings
    // differ and must be compared as built.
    EXPECT_EQ(w.profileIniPath, dir + L"Profiles/Work/" + written);
    EXPECT_EQ(Value(dir + L"Profiles\\Work\\" + written, L"User Prefs", L"Title"), L"Written");
    // In the second round Opera.ini must still hold its own title, though Opera6.ini beside it was
    // written. In the first round it is the written file itself.
    EXPECT_EQ(Value(dir + L"Profiles\\Work\\Opera.ini", L"User Prefs", L"Title"),
              both ? L"From Opera.ini" : L"Written");
    // The window closes before the folder goes, and the next round starts with neither file in
    // place.
    win.reset();
    testfiles::RemoveFolder(dir + L"Profiles\\");
  }
}

TEST_F(CustomTab, ANameWithoutASettingsFileResetsTheTabAndApplyAndOkRefuse) {
  // "0" ticks the splash box, which disables the splash text box. Red is 10 so that a text kept
  // from this load can be told from a reset one.
  Profile(L"Work", L"Opera6.ini", AllKeys({{"Show Splash Screen", "0"}, {"Red", "10"}}));
  TfrmProfile& w = OpenOnTab();
  Type(L"Work");
  // The tick must be there first, or finding the box unticked after the reset would prove nothing.
  ASSERT_TRUE(Ticked(L"ChkSplash"));
  Type(L"Workshop");  // every keystroke loads: "Works" and on have no file
  for (const wchar_t* field : {L"EditTitle", L"DEMail", L"DECache", L"FileNameEDitSplash"}) EXPECT_EQ(Text(field), L"");
  for (const wchar_t* box : {L"ChkSplash", L"ChkSplTxt", L"ChkWinBar", L"ChkFSTB"}) EXPECT_FALSE(Ticked(box));
  EXPECT_TRUE(w[L"ChkSplTxt"].Enabled()) << "the splash switch follows the reset";
  EXPECT_EQ(Text(L"LabelColor"), L"0 : 0 : 0");
  // The reset paints the swatch white although the caption reads 0 : 0 : 0, so the two do not
  // agree for a name without a file.
  EXPECT_EQ(Swatch(), RGB(255, 255, 255));
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"SpnLog").Text(), L"30") << "spin edits keep the last load's numbers";
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"spnWinMax").Text(), L"12");
  // The reset leaves the stored colour texts alone: the 10 comes from "Work", which loaded again
  // on the way to "Workshop".
  EXPECT_EQ(w.attnRed, L"10");

  // An empty optional stands for a cancelled dialog. The click serves only to record the colour
  // the dialog was offered.
  services.colourAnswers = {std::nullopt};
  Click(L"ComboEditWinColButton");
  EXPECT_EQ(services.colourOffered, std::vector<COLORREF>{RGB(0, 0, 255)}) << "the dialog's preset is blue again";
  services.shown.clear();
  const std::string before = ProfileBytes(L"Work", L"Opera6.ini");
  Click(L"btnApplyEdit");
  Click(L"btnOKEdit");
  const std::wstring refused = L"Changes to Profile \"Workshop\" not made. Are you sure you have created it?";
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{refused, refused}));
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error);
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(w.closeAfterApply);
  // A refused Apply must not create a settings file, under either name.
  EXPECT_EQ(ProfileBytes(L"Workshop", L"Opera.ini"), "<missing>");
  EXPECT_EQ(ProfileBytes(L"Workshop", L"Opera6.ini"), "<missing>");
  EXPECT_EQ(ProfileBytes(L"Work", L"Opera6.ini"), before);
}

TEST_F(CustomTab, AFileWithoutTheKeysShowsTheDefaultsAndApplyWritesOnlyWhatChanged) {
  const std::string bare = "[User Prefs]\r\nOther=x\r\n";
  Profile(L"Bare", L"Opera6.ini", bare);
  TfrmProfile& w = OpenOnTab();
  Type(L"Bare");
  EXPECT_EQ(Text(L"EditTitle"), L"Opera 5");
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"SpnLog").Value(), 14);
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"spnWinMax").Value(), 9);
  for (const wchar_t* box : {L"ChkSplash", L"ChkSplTxt", L"ChkWinBar", L"ChkFSTB"}) EXPECT_FALSE(Ticked(box));
  EXPECT_EQ(Text(L"LabelColor"), L"0 : 0 : 255");
  EXPECT_EQ(Swatch(), RGB(0, 0, 255));
  // The defaults shown are not the user's: the file gets no made-up title, nothing at all.
  Click(L"btnApplyEdit");
  EXPECT_EQ(ProfileBytes(L"Bare", L"Opera6.ini"), bare);
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"Bare\" successful."});

  // Two rows now differ from the load. WindowBar Style joins the existing section after its last
  // key, while Mail has no section yet and gets one at the end of the file. The other eleven rows
  // stay out.
  Click(L"ChkWinBar");
  SetText(L"DEMail", L"M:\\");
  Click(L"btnApplyEdit");
  EXPECT_EQ(ProfileBytes(L"Bare", L"Opera6.ini"),
            "[User Prefs]\r\nOther=x\r\nWindowBar Style=1\r\n[Mail]\r\nMail Root Directory=M:\\\r\n");
}

TEST_F(CustomTab, StoredValuesAgainstWhatIsShownAndWrittenBack) {
  struct Case {
    const char* key;
    const char* stored;
    // A function and not a text, since the cases look at different kinds of control: spin edits,
    // check boxes, and for the colour the swatch, caption and preset together.
    std::function<void(CustomTab&)> shown;
    const char* section;
    const char* written;
  };
  // `written`: what the key holds after an Apply that changed only the caption; the value the file
  // had stays, also where the tab could not show it as it stands.
  const Case cases[] = {
      {"LogEntryDaysToLive", "400",
       [](CustomTab& t) { EXPECT_EQ(t.win->Get<ui::SpinEdit>(L"SpnLog").Text(), L"365"); }, "TransferWindow", "400"},
      {"Window Menu Max Item Count", "-3",
       [](CustomTab& t) { EXPECT_EQ(t.win->Get<ui::SpinEdit>(L"spnWinMax").Text(), L"0"); }, "User Prefs", "-3"},
      {"LogEntryDaysToLive", "-3",
       [](CustomTab& t) { EXPECT_EQ(t.win->Get<ui::SpinEdit>(L"SpnLog").Text(), L"0"); }, "TransferWindow", "-3"},
      {"Show Splash Screen", "2", [](CustomTab& t) { EXPECT_FALSE(t.Ticked(L"ChkSplash")); }, "User Prefs", "2"},
      {"Splash Text Position", "100,100", [](CustomTab& t) { EXPECT_FALSE(t.Ticked(L"ChkSplTxt")); }, "User Prefs",
       "100,100"},
      {"WindowBar Style", "2", [](CustomTab& t) { EXPECT_FALSE(t.Ticked(L"ChkWinBar")); }, "User Prefs", "2"},
      {"FullScreenCoverTaskbar", "0", [](CustomTab& t) { EXPECT_TRUE(t.Ticked(L"ChkFSTB")); }, "User Prefs", "0"},
      {"Red", "300",
       [](CustomTab& t) {
         // The swatch keeps the low eight bits, 300 - 256 = 44, while the caption shows the text
         // as read.
         EXPECT_EQ(GetRValue(t.Swatch()), 44);
         EXPECT_EQ(t.Text(L"LabelColor"), L"300 : 2 : 3");
         EXPECT_EQ(t.win->customTab.colDlColor, RGB(44, 2, 3));
       },
       "Winbar Attention", "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    Profile(L"P", L"Opera6.ini", AllKeys({{c.key, c.stored}}));
    OpenOnTab();
    Type(L"P");
    c.shown(*this);
    // Changing the title gives Apply something to write, so the stored value has to survive a real
    // rewrite of the file and not just an Apply with nothing to do.
    SetText(L"EditTitle", L"Changed");
    Click(L"btnApplyEdit");
    // Comparing the whole file catches a write to any other row too, which reading back the one
    // key would miss.
    EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({{c.key, c.stored}, {"Title", "Changed"}}));
    EXPECT_EQ(Value(dir + L"Profiles\\P\\Opera6.ini", Wide(c.section).c_str(), Wide(c.key).c_str()), Wide(c.written));
    // Each case needs a new window, because OpenOnTab opens one and the next case replaces the
    // same profile file.
    win.reset();
  }
}

// A number typed beyond the range is written held within it, and the field then shows what was written.
TEST_F(CustomTab, ATypedNumberBeyondTheRangeShowsWhatWasWritten) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  TfrmProfile& w = OpenOnTab();
  Type(L"P");
  SetText(L"SpnLog", L"400");
  Click(L"btnApplyEdit");
  EXPECT_EQ(Value(dir + L"Profiles\\P\\Opera6.ini", L"TransferWindow", L"LogEntryDaysToLive"), L"365");
  // The control is set to the written value after Apply. Otherwise it would go on showing 400 over
  // a file that holds 365.
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"SpnLog").Text(), L"365");
  EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({{"LogEntryDaysToLive", "365"}}));
}

TEST_F(CustomTab, ANumberThatDoesNotConvertShowsTheErrorAndStopsTheLoad) {
  Profile(L"Good", L"Opera6.ini", AllKeys({}));
  // The title and splash image rows load before the days row, and the other changed rows after it.
  // Their values differ from those of "Good" (40 against 12, 0 against 1, 9 against 1), so each
  // control shows whether its row was reached.
  Profile(L"BadDays", L"Opera6.ini",
          AllKeys({{"Title", "Bad days"}, {"Splash Image", "D:\\s.png"}, {"LogEntryDaysToLive", "ten"},
                   {"Window Menu Max Item Count", "40"}, {"WindowBar Style", "0"}, {"Red", "9"}}));
  // Here the days convert and the fault is in the last colour, so all rows load and the error
  // comes only when the colour is worked out.
  Profile(L"BadBlue", L"Opera6.ini",
          AllKeys({{"Title", "Bad blue"}, {"LogEntryDaysToLive", "50"}, {"WindowBar Style", "0"}, {"Red", "9"},
                   {"Blue", "0x10"}}));
  TfrmProfile& w = OpenOnTab();
  Type(L"Good");
  services.shown.clear();
  // The name is set, then the change event runs as the user's typing raises it.
  w.ComboName().SetText(L"BadDays");
  // One change event for the whole name. Typing it would first load prefixes such as "BadDay",
  // which have no file, and that reset would wipe the values of "Good" that must be seen to stay.
  SendMessageW(w.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w.ComboName().hwnd()), CBN_EDITCHANGE),
               reinterpret_cast<LPARAM>(w.ComboName().hwnd()));
  // The box adds the full stop; the error's own text ends without one.
  ASSERT_EQ(Texts(), std::vector<std::wstring>{L"'ten' is not a valid integer value."});
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  EXPECT_EQ(Text(L"EditTitle"), L"Bad days");
  EXPECT_EQ(Text(L"FileNameEDitSplash"), L"D:\\s.png");
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"SpnLog").Text(), L"30") << "the row that failed and all later keep the old";
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"spnWinMax").Text(), L"12");
  EXPECT_TRUE(Ticked(L"ChkWinBar"));
  EXPECT_EQ(w.attnRed, L"1");
  EXPECT_EQ(Text(L"LabelColor"), L"1 : 2 : 3");
  // The error leaves ComboChanger from its first half, so the toolbar half never runs.
  EXPECT_THROW(w.ComboChanger(), Error);

  // Loads the good file again, so the values expected to stay in the second half come from it and
  // not from the stopped load.
  Type(L"Good");
  services.shown.clear();
  w.ComboName().SetText(L"BadBlue");
  SendMessageW(w.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w.ComboName().hwnd()), CBN_EDITCHANGE),
               reinterpret_cast<LPARAM>(w.ComboName().hwnd()));
  ASSERT_EQ(Texts(), std::vector<std::wstring>{L"'0x10' is not a valid integer value."});
  EXPECT_EQ(Text(L"EditTitle"), L"Bad blue");
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"SpnLog").Text(), L"50");
  EXPECT_FALSE(Ticked(L"ChkWinBar"));
  EXPECT_EQ(w.attnRed + L"," + w.attnBlue, L"9,0x10") << "all three texts are stored";
  EXPECT_EQ(Text(L"LabelColor"), L"1 : 2 : 3") << "the swatch, its caption and the preset keep the old";
  EXPECT_EQ(Swatch(), RGB(1, 2, 3));
  EXPECT_EQ(w.customTab.colDlColor, RGB(1, 2, 3));
  EXPECT_THROW(w.ComboChanger(), Error);
}

TEST_F(CustomTab, TheColourDialogNormalisesTheTextsConfirmedOrCancelled) {
  // As bytes these are 7 and 300 - 256 = 44; the blue stays at the default 3.
  Profile(L"P", L"Opera6.ini", AllKeys({{"Red", "007"}, {"Green", "300"}}));
  TfrmProfile& w = OpenOnTab();
  Type(L"P");
  EXPECT_EQ(Text(L"LabelColor"), L"007 : 300 : 3");
  // The answers are used in order: the first click cancels, the second picks a colour.
  services.colourAnswers = {std::nullopt, RGB(200, 100, 50)};
  Click(L"ComboEditWinColButton");  // cancelled: the preset, in decimal bytes
  EXPECT_EQ(services.colourOffered.back(), RGB(7, 44, 3));
  EXPECT_EQ(Text(L"LabelColor"), L"7 : 44 : 3");
  EXPECT_EQ(w.attnRed + L"," + w.attnGreen + L"," + w.attnBlue, L"7,44,3");
  Click(L"ComboEditWinColButton");  // confirmed
  EXPECT_EQ(Text(L"LabelColor"), L"200 : 100 : 50");
  EXPECT_EQ(Swatch(), RGB(200, 100, 50));
  // And the swatch shows it on the screen.
  HWND swatch = w[L"ComboEditWinCol"].hwnd();
  // RDW_UPDATENOW makes the window paint before the call returns, so the pixel read below is not
  // an old one.
  RedrawWindow(swatch, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT r;
  GetClientRect(swatch, &r);
  HDC dc = GetDC(swatch);
  // The middle of the control is taken to stay clear of a border.
  const COLORREF painted = GetPixel(dc, r.right / 2, r.bottom / 2);
  ReleaseDC(swatch, dc);
  EXPECT_EQ(painted, RGB(200, 100, 50));
  Click(L"ComboEditWinColButton");  // the dialog opens on its last colour
  EXPECT_EQ(services.colourOffered.back(), RGB(200, 100, 50));
  Click(L"btnApplyEdit");
  EXPECT_EQ(Value(dir + L"Profiles\\P\\Opera6.ini", L"Winbar Attention", L"Red"), L"200");
  EXPECT_EQ(Value(dir + L"Profiles\\P\\Opera6.ini", L"Winbar Attention", L"Blue"), L"50");
}

TEST_F(CustomTab, TheSplashSwitchFollowsEveryLoadAndClick) {
  Profile(L"Off", L"Opera6.ini", AllKeys({{"Show Splash Screen", "0"}}));
  Profile(L"On", L"Opera6.ini", AllKeys({{"Show Splash Screen", "1"}}));
  TfrmProfile& w = OpenOnTab();
  // The text position box and the image field have to switch together, so one helper checks that
  // they agree and returns the shared state.
  auto splashEnabled = [&] {
    const bool box = w[L"ChkSplTxt"].Enabled(), field = w[L"FileNameEDitSplash"].Enabled();
    EXPECT_EQ(box, field);
    return box;
  };
  // Going off, on and off again covers both directions of the switch. A stored 0 ticks the splash
  // box, and a ticked box disables the two controls.
  for (auto [name, enabled] : {std::pair{L"Off", false}, {L"On", true}, {L"Off", false}}) {
    Type(name);
    EXPECT_EQ(splashEnabled(), enabled) << Narrow(name);
  }
  EXPECT_EQ(Text(L"FileNameEDitSplash"), L"C:\\splash.gif") << "a disabled field keeps its text";
  // Unticks the box that the last load ticked, which enables the controls; the label click below
  // ticks it again and disables them.
  Click(L"ChkSplash");
  EXPECT_TRUE(splashEnabled());
  // Captions toggle their boxes, except of a disabled box.
  ClickLabel(L"lblSplash");
  EXPECT_TRUE(Ticked(L"ChkSplash"));
  EXPECT_FALSE(splashEnabled());
  EXPECT_FALSE(w[L"lblSplTxt"].Enabled());
  const bool text = Ticked(L"ChkSplTxt");
  ClickLabel(L"lblSplTxt");
  EXPECT_EQ(Ticked(L"ChkSplTxt"), text);
  for (const wchar_t* label : {L"lblWinBar", L"lblFSTB"}) {
    // Skips the three letters "lbl", so "lblWinBar" leads to "ChkWinBar".
    const std::wstring box = std::wstring(L"Chk") + (label + 3);
    const bool was = Ticked(box.c_str());
    ClickLabel(label);
    EXPECT_NE(Ticked(box.c_str()), was) << Narrow(label);
  }
}

TEST_F(CustomTab, BrowseButtonsOfferTheFieldAndTakeTheChoice) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  OpenOnTab();
  Type(L"P");
  // One answer for each click, in order; the empty one cancels the second dialog. Each dialog must
  // still be offered the path its own field holds.
  services.pathAnswers = {L"D:\\New Mail", std::nullopt, L"D:\\img\\s.bmp"};
  Click(L"DEMailBrowse");
  Click(L"DECacheBrowse");
  Click(L"FileNameEDitSplashBrowse");
  EXPECT_EQ(services.pathOffered, (std::vector<std::wstring>{L"C:\\Mail", L"C:\\Cache", L"C:\\splash.gif"}));
  EXPECT_EQ(Text(L"DEMail"), L"D:\\New Mail");
  EXPECT_EQ(Text(L"DECache"), L"C:\\Cache") << "cancelled";
  EXPECT_EQ(Text(L"FileNameEDitSplash"), L"D:\\img\\s.bmp");
}

TEST_F(CustomTab, OkAfterASuccessfulApplyEndsTheProgram) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  // The returned reference is not kept, since the window is gone once OK has worked.
  OpenOnTab();
  Type(L"P");
  Click(L"btnOKEdit");
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"P\" successful."});
  EXPECT_FALSE(IsOpen());
}

// Every byte but the thirteen values stays, for an ANSI and for a UTF-16LE file.
TEST_F(CustomTab, ApplyChangesOnlyTheThirteenValues) {
  // Surrounds the keys with things a careless rewrite would tidy up: a comment, a blank line,
  // spaces around "=", lines ending in LF alone and a byte beyond ASCII.
  auto file = [](const std::map<std::string, std::string>& v) {
    return "; keep me\r\n\r\n[Other]\r\nA = 1 ;x\r\n" + AllKeys(v) + "[Tail]\nB=\xE9\n";
  };
  // What the steps below should leave behind. The boxes start as AllKeys sets them, so one click
  // each ticks the splash box (0) and unticks the other three (180,200 for the text position, 0
  // for the window bar, 1 for the taskbar).
  const std::map<std::string, std::string> after = {
      {"Title", "New"}, {"Mail Root Directory", "E:\\M"}, {"Cache Directory4", "E:\\C"}, {"Splash Image", "E:\\s"},
      {"LogEntryDaysToLive", "99"}, {"Window Menu Max Item Count", "5"}, {"Show Splash Screen", "0"},
      {"Splash Text Position", "180,200"}, {"WindowBar Style", "0"}, {"FullScreenCoverTaskbar", "1"},
      {"Red", "10"}, {"Green", "20"}, {"Blue", "30"}};
  // Writes the FF FE byte order mark, then each byte followed by a zero high byte. That is right
  // here because the characters U+0000 to U+00FF have the same numbers as their Latin-1 bytes, so
  // E9 becomes E9 00.
  auto utf16 = [](const std::string& s) {
    std::string out = "\xFF\xFE";
    for (unsigned char c : s) {
      out.push_back(static_cast<char>(c));
      out.push_back('\0');
    }
    return out;
  };
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "UTF-16LE" : "ANSI");
    const std::string before = file({});
    Profile(L"P", L"Opera6.ini", wide ? utf16(before) : before);
    TfrmProfile& w = OpenOnTab();
    Type(L"P");
    SetText(L"EditTitle", L"New");
    SetText(L"DEMail", L"E:\\M");
    SetText(L"DECache", L"E:\\C");
    SetText(L"FileNameEDitSplash", L"E:\\s");
    w.Get<ui::SpinEdit>(L"SpnLog").SetText(L"99");
    w.Get<ui::SpinEdit>(L"spnWinMax").SetValue(5);
    Click(L"ChkSplTxt");  // before the splash box disables it
    ClickLabel(L"lblSplash");
    Click(L"ChkWinBar");
    Click(L"ChkFSTB");
    services.colourAnswers = {RGB(10, 20, 30)};
    Click(L"ComboEditWinColButton");
    Click(L"btnApplyEdit");
    // The expected file is built from the same template with the new values, so a stray change to
    // a separator, a line end or the byte order mark fails the comparison.
    EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), wide ? utf16(file(after)) : file(after));
    win.reset();
  }
}

// The browser, an editor or a backup tool may hold the file open, sharing reading and writing.
TEST_F(CustomTab, ApplyReachesAFileThatAnotherProgramHoldsOpen) {
  const std::string before = "; keep me\r\n" + AllKeys({}) + "[Tail]\r\nB=2\r\n";
  Profile(L"P", L"Opera6.ini", before);
  const std::wstring path = dir + L"Profiles\\P\\Opera6.ini";
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  OpenOnTab();
  Type(L"P");
  SetText(L"EditTitle", L"Held");
  Click(L"btnApplyEdit");
  ASSERT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"P\" successful."});
  // Only the title changed; the holder's handle reads the new text too.
  std::string expected = before;
  // "Title=Home" and "Title=Held" are both ten characters long, so the replacement moves nothing
  // after it.
  expected.replace(expected.find("Title=Home"), 10, "Title=Held");
  // The sixteen spare bytes let a file that came out too long show up as a difference instead of
  // being cut to the expected size.
  std::string seen(expected.size() + 16, '\0');
  DWORD got = 0;
  // The handle was opened before Apply. Reading the new text through it shows that the write went
  // into this same file; a new file put under its name would leave the handle on the old content.
  SetFilePointer(holder, 0, nullptr, FILE_BEGIN);
  ReadFile(holder, &seen[0], static_cast<DWORD>(seen.size()), &got, nullptr);
  seen.resize(got);
  EXPECT_EQ(seen, expected);
  CloseHandle(holder);
  EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), expected);
}

// A program that holds the file open without letting others write keeps it as it is; the box
// says why the write failed.
TEST_F(CustomTab, AFileHeldWithoutSharingWritesIsRefusedWithTheSystemsReason) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  const std::wstring path = dir + L"Profiles\\P\\Opera6.ini";
  // Sharing only reads still lets the tab load the profile, so the failure comes at the write and
  // not earlier.
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  OpenOnTab();
  Type(L"P");
  SetText(L"EditTitle", L"Held");
  Click(L"btnApplyEdit");
  // Closed before the checks, so a failed ASSERT does not leave the file held.
  CloseHandle(holder);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  EXPECT_EQ(services.shown[0].text, L"Unable to write to " + path + L": Sharing violation.");
  EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({}));
}

// A virus scanner or an indexer holds a new file for a moment: the write waits for it, up to
// about three seconds, then says why it failed. The file system's immutable flag stands for it.
TEST_F(CustomTab, ApplyWaitsForAFileHeldForAMomentAndGivesUpAfterAboutThreeSeconds) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  const std::wstring path = dir + L"Profiles\\P\\Opera6.ini";
  OpenOnTab();
  Type(L"P");
  {
    SCOPED_TRACE("let go after 1.5 s");
    Immutable held(path);
    ASSERT_TRUE(held.Held()) << "the file system of the Wine prefix does not take chattr +i";
    SetText(L"EditTitle", L"Waited");
    // Releases the file 1.5 s from now, while the click below is still trying to write.
    held.LetGoAfter(1500);
    const DWORD start = GetTickCount();
    Click(L"btnApplyEdit");
    // The subtraction is unsigned, so it stays right even if the tick counter wraps to zero in
    // between.
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"P\" successful."});
    // The lower limit lies 200 ms under the 1500 to allow for coarse timing. A shorter time would
    // mean that Apply had not waited for the release.
    EXPECT_GE(took, 1300u);
    EXPECT_LT(took, 3000u);
    EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({{"Title", "Waited"}}));
    // Work copies made for the write must be gone once it has succeeded after waiting.
    EXPECT_TRUE(files::LeftoverCopies(path).empty());
  }
  {
    SCOPED_TRACE("held for good");
    services.shown.clear();
    Immutable held(path);
    ASSERT_TRUE(held.Held());
    SetText(L"EditTitle", L"Never");
    const DWORD start = GetTickCount();
    Click(L"btnApplyEdit");
    const DWORD took = GetTickCount() - start;
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
    // Wine's Restart Manager knows no holders: nothing follows the reason.
    EXPECT_EQ(services.shown[0].text, L"Unable to write to " + path + L": Access denied.");
    // Wide limits around the three seconds: the lower one shows that Apply did keep trying, the
    // upper one that it gives up in the end, even on a slow machine.
    EXPECT_GE(took, 2500u);
    EXPECT_LT(took, 6000u);
    // The title from the first part is still there, so the failed Apply left the file alone.
    EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({{"Title", "Waited"}}));
  }
}

TEST_F(CustomTab, AReadOnlyOrRewrittenFileGivesTheErrorOrKeepsTheNewContent) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  const std::wstring path = dir + L"Profiles\\P\\Opera6.ini";
  TfrmProfile& w = OpenOnTab();
  Type(L"P");
  SetText(L"EditTitle", L"Mine");
  SetText(L"DEMail", L"M:\\");
  SetText(L"DECache", L"C:\\Mine");

  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  // OK and not Apply, to show that a failed write also keeps the window from closing.
  Click(L"btnOKEdit");
  // For a read-only file the message ends after the path, without a reason, unlike the failures
  // below.
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Unable to write to " + dir + L"Profiles\\P\\Opera6.ini."});
  EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({}));
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(w.closeAfterApply);
  // The attribute has to go, or the next steps would fail for this reason and not for their own.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  // The edits reach the file in one replacement; when it fails half way, the file keeps what it held.
  services.shown.clear();
  int replaced = 0;
  // Counts the writes and breaks each one half way. Three rows have changed, so a count of one
  // shows that they go to the file together.
  files::testing::SetWriteFault([&](const std::wstring&) {
    ++replaced;
    return files::testing::Fault::WriteHalf;
  });
  Click(L"btnApplyEdit");
  files::testing::SetWriteFault(nullptr);
  EXPECT_EQ(replaced, 1);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  EXPECT_EQ(services.shown[0].text, L"Unable to write to " + dir + L"Profiles\\P\\Opera6.ini: Disk full.");
  EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({}));

  // A folder name the file's code page cannot hold: refused when its turn comes, after the title
  // was written, and the title goes back as well.
  services.shown.clear();
  SetText(L"DECache", L"C:\\\u65E5");
  Click(L"btnApplyEdit");
  ASSERT_EQ(services.shown.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the message and leaves the reason after the path open.
  EXPECT_EQ(services.shown[0].text.rfind(L"Unable to write to " + dir + L"Profiles\\P\\Opera6.ini", 0), 0u)
      << Narrow(services.shown[0].text);
  EXPECT_EQ(ProfileBytes(L"P", L"Opera6.ini"), AllKeys({}));
  SetText(L"DECache", L"C:\\Mine");

  // Another program rewrites the file after the load: Apply writes the tab into the new content.
  testfiles::WriteBytes(path, "[User Prefs]\r\nTitle=Theirs\r\nAdded=by them\r\n");
  services.shown.clear();
  Click(L"btnApplyEdit");
  // The title still counts as changed after three failed attempts. A failed Apply must not take
  // the shown values as the new state to compare with, or this write would skip them.
  EXPECT_EQ(Value(path, L"User Prefs", L"Title"), L"Mine");
  EXPECT_EQ(Value(path, L"User Prefs", L"Added"), L"by them");
  EXPECT_EQ(Value(path, L"TransferWindow", L"LogEntryDaysToLive"), L"<none>") << "a row not changed is not written";
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"P\" successful."});
}

TEST_F(CustomTab, ALoadReplacesEditsThatWereNotApplied) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  TfrmProfile& w = OpenOnTab();
  Type(L"P");
  SetFocus(w[L"DEMail"].hwnd());
  SendMessageW(w[L"DEMail"].hwnd(), WM_CHAR, L'x', 0);  // the user types
  SetText(L"EditTitle", L"Unsaved");
  // Stands in for the up-down control's own notice: position 30 and a step of 1, which gives 31.
  // It is sent to the window, as the arrows report to their parent and not to the edit field.
  NMUPDOWN up{{w.Get<ui::SpinEdit>(L"SpnLog").Arrows(), 0, UDN_DELTAPOS}, 30, 1};
  SendMessageW(w.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&up));  // an arrow click
  ASSERT_EQ(w.Get<ui::SpinEdit>(L"SpnLog").Text(), L"31");
  Click(L"ChkWinBar");
  // Selecting the same name again clears the selector and types it anew, so it loads from the file
  // like a change of profile.
  Type(L"P");
  EXPECT_EQ(Text(L"DEMail"), L"C:\\Mail");
  EXPECT_EQ(Text(L"EditTitle"), L"Home");
  EXPECT_EQ(w.Get<ui::SpinEdit>(L"SpnLog").Text(), L"30");
  EXPECT_TRUE(Ticked(L"ChkWinBar"));
}

TEST_F(CustomTab, SpinEditsHoldTheirRangesAndReadBadTextAsZero) {
  Profile(L"P", L"Opera6.ini", AllKeys({}));
  TfrmProfile& w = OpenOnTab();
  Type(L"P");
  auto& log = w.Get<ui::SpinEdit>(L"SpnLog");
  auto& max = w.Get<ui::SpinEdit>(L"spnWinMax");
  EXPECT_EQ(log.Min(), 0);
  EXPECT_EQ(log.Max(), 365);
  EXPECT_EQ(max.Max(), 50);
  // An empty text does not convert and counts as 0, and 77 is held at the maximum of 50. Both
  // differ from the loaded 30 and 12, so both rows are written.
  log.SetText(L"");
  max.SetText(L"77");
  Click(L"btnApplyEdit");
  EXPECT_EQ(Value(dir + L"Profiles\\P\\Opera6.ini", L"TransferWindow", L"LogEntryDaysToLive"), L"0");
  EXPECT_EQ(Value(dir + L"Profiles\\P\\Opera6.ini", L"User Prefs", L"Window Menu Max Item Count"), L"50");
}

}  // namespace
}  // namespace kestrune::testing
