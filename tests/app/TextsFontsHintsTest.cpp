// The UI texts on the real controls, the font dialog and the hint commands of the main window.
#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "lang/UiTexts.h"
#include "platform/Desktop.h"

#include <map>

namespace kestrune::testing {
namespace {

// What the window's menu bar really shows for an item; the caption kept for it while it is hidden.
std::wstring MenuText(TfrmProfile& w, const std::wstring& name) {
  // The text is read back from the system menu itself, so a caption that was changed in the item
  // but never reached the menu bar makes the comparing tests fail.
  const ui::MenuItem& m = w.Menu(name);
  if (!m.visible) return m.caption;
  wchar_t text[256] = {};
  HMENU bar = GetMenu(w.hwnd());
  // A command is found by its id at any depth of the bar. An item without a parent is read by
  // position instead: File1 at 0 and whatever else at 1, so a third menu on the bar would need a
  // position of its own here.
  if (m.parent)
    GetMenuStringW(bar, static_cast<UINT>(m.id), text, 256, MF_BYCOMMAND);
  else
    GetMenuStringW(bar, name == L"File1" ? 0 : 1, text, 256, MF_BYPOSITION);
  return text;
}

// The text that an entry of the table puts on a control of the window, or nullopt when the control
// or its use is not on the main window.
std::wstring Shown(TfrmProfile& w, const lang::UiTextEntry& e) {
  // Both callers ask OnMainWindow first, because the last lookup takes for granted that a control
  // of this name exists.
  const std::wstring name = e.target;
  // The use is looked at before the name, since a control such as btnOK has a hint as well as a
  // caption.
  if (e.use == lang::TextUse::Hint) return w[name].Hint();
  if (name == L"frmProfile") return w.Caption();
  if (w.HasMenu(name)) return MenuText(w, name);
  ui::Control& c = w[name];
  // The caption of a page is the text on its tab, so the page control is asked for it and not the
  // page.
  if (c.kind() == ui::Kind::Page) return w.PageControl1().PageCaption(c);
  return c.Caption();
}

// Lets through just the uses that Shown can read back from the window. An entry with another use,
// or with a target that is neither the form nor one of its controls or menu items, is left out of
// the comparison.
bool OnMainWindow(TfrmProfile& w, const lang::UiTextEntry& e) {
  if (e.use != lang::TextUse::Caption && e.use != lang::TextUse::CaptionUnlessEmpty && e.use != lang::TextUse::Hint)
    return false;
  const std::wstring name = e.target;
  return name == L"frmProfile" || w.Has(name) || w.HasMenu(name);
}

// No language file is written before Open, so each text must be the one in the table's English
// column.
TEST_F(MainWindowTest, EnglishTextsWithoutALanguageFile) {
  TfrmProfile& w = Open();
  size_t checked = 0;
  for (const lang::UiTextEntry& e : lang::UiTextTable()) {
    if (!OnMainWindow(w, e)) continue;
    EXPECT_EQ(Shown(w, e), e.english) << lang::TargetName(e).c_str();
    ++checked;
  }
  // Guards the loop above: if OnMainWindow turned nearly everything away, the comparisons would
  // pass without having tested much.
  EXPECT_GT(checked, 20u);
  EXPECT_EQ(w.Caption(), L"Kestrune");
  EXPECT_EQ(w[L"btnApply"].Caption(), L"Apply");
  EXPECT_EQ(w[L"btnOK"].Caption(), L"OK");
  EXPECT_EQ(w[L"btnDelete"].Caption(), L"&Delete");
  EXPECT_EQ(w[L"btnExit"].Hint(), L"Exit without making any new changes");
  EXPECT_EQ(w[L"btnOK"].Hint(), L"Create the new Profile and exit");
  EXPECT_EQ(w.Font().face, L"MS Sans Serif");
  EXPECT_EQ(w.Font().size, 8);
  EXPECT_EQ(w.Font().charset, 1);
  // An assertion that ends the test, because the next line dereferences the optional.
  ASSERT_TRUE(w.messages.has_value());
  EXPECT_EQ(w.messages->size(), lang::kMessageCount);
  EXPECT_EQ(w.buttonNames.size(), 24u);
  EXPECT_EQ(w.aboutLines.size(), 9u);
  EXPECT_EQ(w.updateLines.size(), 5u);
}

// The expected text is looked up by the entry's own section and key in the file that was copied. A
// key that the translation lacks gives "<missing>", which then differs from the text on the
// control, so a gap in the German file fails here too.
TEST_F(MainWindowTest, TranslationReachesEveryControl) {
  const std::wstring german = std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\lang\\Vazozur-de.ini";
  // The copy has to be in place before Open, and FALSE lets it replace a file that is already
  // there.
  ASSERT_TRUE(CopyFileW(german.c_str(), (dir + L"Vazozur.ini").c_str(), FALSE));
  TfrmProfile& w = Open();
  const IniFile translation(dir + L"Vazozur.ini");
  for (const lang::UiTextEntry& e : lang::UiTextTable()) {
    if (!OnMainWindow(w, e)) continue;
    const std::wstring expected = translation.ReadString(e.section, e.key, L"<missing>");
    EXPECT_EQ(Shown(w, e), expected) << lang::TargetName(e).c_str();
  }
}

// Hidden controls are passed over, as their letters cannot be reached. IsWindowVisible also asks
// for visible parents, so the page must be the active one before its children are enumerated. TRUE
// keeps the enumeration going.
BOOL CALLBACK CollectShownTexts(HWND h, LPARAM lp) {
  if (IsWindowVisible(h)) reinterpret_cast<std::vector<std::wstring>*>(lp)->push_back(desktop::WindowText(h));
  return TRUE;
}

// Alt and a letter reaches one thing on each page: a tab, a menu of the bar or a control of the page.
TEST_F(MainWindowTest, MarkedLettersAreUniqueOnEveryPageInEnglishAndGerman) {
  // English comes first because the folder has no language file until the second round writes one.
  for (bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    if (german) Write(L"Vazozur.ini", testfiles::ReadBytes(std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\lang\\Vazozur-de.ini"));
    TfrmProfile& w = Open();
    for (ui::Control* page : w.PageControl1().Pages()) {
      SCOPED_TRACE(page->name());
      w.PageControl1().SetActivePage(*page);
      // Both menus and all tabs can be reached from each page, so they are gathered again for
      // every page. Two controls on different pages may share a letter, but neither may share one
      // with a tab or a menu.
      std::vector<std::wstring> texts = {MenuText(w, L"File1"), MenuText(w, L"Help1")};
      for (ui::Control* tab : w.PageControl1().Pages()) texts.push_back(w.PageControl1().PageCaption(*tab));
      EnumChildWindows(page->hwnd(), CollectShownTexts, reinterpret_cast<LPARAM>(&texts));
      std::map<wchar_t, std::wstring> seen;
      for (const std::wstring& text : texts) {
        const wchar_t letter = ui::MarkedLetter(text);
        if (!letter) continue;
        // emplace leaves an existing entry alone, so on a clash the iterator still points to the
        // first text with this letter and the message can name both.
        auto [it, added] = seen.emplace(letter, text);
        EXPECT_TRUE(added) << "\"" << text << "\" and \"" << it->second << "\" share their marked letter";
      }
    }
    // The English window has to be gone, with its last messages handled, before the next round
    // opens another from the changed folder.
    win.reset();
    ui::PumpMessages();
  }
}

// The first two keys are present but have no text. The Apply buttons then keep their built-in
// caption, while btnDelete takes the empty one. The third key shows that one entry can serve
// several buttons, here both OK buttons.
TEST_F(MainWindowTest, ApplyAndOkKeepTheirCaptionsUnlessGivenOne) {
  Write(L"Vazozur.ini", "[Buttons]\r\n0001=\r\n0002=\r\n0005=&Fine\r\n");
  TfrmProfile& w = Open();
  for (const wchar_t* apply : {L"btnApply", L"btnApplyEdit", L"btnApplyBtns"}) EXPECT_EQ(w[apply].Caption(), L"Apply");
  EXPECT_EQ(w[L"btnDelete"].Caption(), L"");
  EXPECT_EQ(w[L"btnOK"].Caption(), L"&Fine");
  EXPECT_EQ(w[L"btnOKEdit"].Caption(), L"&Fine");
}

// Pixel height of a font of `points` on this screen.
int HeightOf(const ui::Form& f, int points) { return MulDiv(points, f.Scale(96), 72); }

// The two settings have opposite precedence. Size 12 from Profiles.ini wins over 10 from
// Vazozur.ini, but character set 204 from Vazozur.ini wins over 0 from Profiles.ini. The face is
// given in Vazozur.ini alone and is taken from there.
TEST_F(MainWindowTest, FontComesFromBothFilesInTheirPrecedence) {
  Write(L"Vazozur.ini", "[Control]\r\nFont=Tahoma\r\nSize=10\r\nCharset=204\r\n");
  Write(L"Profiles.ini", "[Control]\r\nSize=12\r\nCharset=0\r\n");
  TfrmProfile& w = Open();
  EXPECT_EQ(w.Font().face, L"Tahoma");
  EXPECT_EQ(w.Font().size, 12);
  EXPECT_EQ(w.Font().charset, 204);
  LOGFONTW lf = ControlLogFont(w[L"btnExit"]);
  // A negative lfHeight asks for the height of the characters without the internal leading. Where
  // Scale(96) gives 96, 12 points are 12 * 96 / 72 = 16 pixels, so the field holds -16.
  EXPECT_EQ(lf.lfHeight, -HeightOf(w, 12));
  EXPECT_EQ(lf.lfCharSet, 204);
  EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
  // The six labels are bold, and the selector stands level with the caption field.
  EXPECT_EQ(ControlLogFont(w[L"LblNewPro"]).lfWeight, FW_BOLD);
  EXPECT_EQ(ControlLogFont(w[L"btnExit"]).lfWeight, FW_NORMAL);
  // Bounds are compared in the coordinates of the form, so controls with different parents can be
  // measured against each other.
  RECT combo = w.ComboName().BoundsInForm(), title = w[L"EditTitle"].BoundsInForm();
  EXPECT_EQ(combo.top, title.top);
  EXPECT_EQ(combo.bottom, title.bottom);
  // The two bold labels over them stand level and clear of them.
  RECT name = w[L"Label4"].BoundsInForm(), caption = w[L"Label1"].BoundsInForm();
  // Bottom edges are exclusive in a RECT, so a label may end exactly where the field below it
  // begins.
  EXPECT_LE(name.bottom, combo.top);
  EXPECT_LE(caption.bottom, title.top);
  EXPECT_EQ(name.top, caption.top);
  EXPECT_GE(name.top, w.PageControl1().PageTop());
}

// In GDI a leading "@" selects the variant of a face that is turned for vertical writing. Only
// that sign is dropped at start-up; the rest of the name and the stored size stay in force.
TEST_F(MainWindowTest, VerticalFaceStoredByAnEarlierRunIsShownUpright) {
  Write(L"Profiles.ini", "[Control]\r\nFont=@Arial\r\nSize=10\r\n");
  TfrmProfile& w = Open();
  EXPECT_EQ(w.Font().face, L"Arial");
  EXPECT_STREQ(ControlLogFont(w[L"btnExit"]).lfFaceName, L"Arial");
  EXPECT_EQ(w.Font().size, 10);
}

// Adds nothing to the base fixture, but gives the tests below a suite name of their own that a
// test filter can select.
class FontsAndHints : public MainWindowTest {};

// The face a control's text is really drawn in.
std::wstring FaceShownBy(const ui::Control& c) {
  // WM_GETFONT returns the font that was asked for. Selecting it into a device context makes GDI
  // map it, and GetTextFaceW then names the face that was really chosen, which is another one if
  // the requested face is not installed.
  HDC dc = GetDC(c.hwnd());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c.hwnd(), WM_GETFONT, 0, 0)));
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  // The control's font must be out of the device context before that is released.
  SelectObject(dc, old);
  ReleaseDC(c.hwnd(), dc);
  return face;
}

// With a face name and DEFAULT_CHARSET the enumeration visits the fonts of that face in all
// character sets, so the callback runs only if there is one. An empty name would match every face.
bool InstalledFace(const std::wstring& face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &lf, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
    *reinterpret_cast<bool*>(p) = true;
    // Zero ends the enumeration, since one match settles the question.
    return 0;
  }, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

TEST_F(FontsAndHints, CancelledFontDialogChangesNothing) {
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n");
  TfrmProfile& w = Open();
  // Taken after Open, so that anything the start-up writes to the file is not put down to the
  // cancelled dialog.
  const std::string before = Read(L"Profiles.ini");
  // An empty answer stands for a dialog that the user cancelled.
  services.fontAnswer.reset();
  ChooseMenu(L"Fonts1");
  // The dialog starts from what the window shows, not from the face asked for, which may be missing.
  EXPECT_EQ(services.fontOffered.face, FaceShownBy(w[L"btnExit"]));
  EXPECT_EQ(services.fontOffered.size, 8);
  EXPECT_EQ(services.fontLimits, (std::pair<int, int>{6, 14}));
  EXPECT_EQ(w.Font().face, L"MS Sans Serif");
  EXPECT_EQ(Read(L"Profiles.ini"), before);
}

// The chosen font is italic, which separates the ordinary controls from the bold labels: btnExit
// takes the slant, while the labels take face and size but stay bold and upright.
TEST_F(FontsAndHints, ChosenFontAppliesAtOnceAndIsStored) {
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n");
  TfrmProfile& w = Open();
  services.fontAnswer = ui::FontChoice{L"Arial", 12, 0, false, true};
  ChooseMenu(L"Fonts1");
  LOGFONTW lf = ControlLogFont(w[L"btnExit"]);
  EXPECT_STREQ(lf.lfFaceName, L"Arial");
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_EQ(lf.lfHeight, -HeightOf(w, 12));
  for (const wchar_t* label : {L"LblNewPro", L"Label4", L"Label1", L"Label7", L"lblFull", L"lblSimple"}) {
    LOGFONTW b = ControlLogFont(w[label]);
    EXPECT_STREQ(b.lfFaceName, L"Arial");
    EXPECT_EQ(b.lfWeight, FW_BOLD);
    EXPECT_FALSE(b.lfItalic);
    EXPECT_EQ(b.lfHeight, -HeightOf(w, 12));
  }
  // The whole file is compared, which also shows that the existing section is untouched and that
  // no key is written for the italic style.
  EXPECT_EQ(Read(L"Profiles.ini"), "[General]\r\nUpdated=6\r\n[Control]\r\nCharset=0\r\nFont=Arial\r\nSize=12\r\n");
  // The font fields keep what the files said at start-up.
  EXPECT_EQ(w.fontName, L"MS Sans Serif");
  EXPECT_EQ(w.fontSize, 8);
  // The height of a combo box follows its font, so the selector and the caption field must be
  // level again after the change and not just at start-up.
  RECT combo = w.ComboName().BoundsInForm(), title = w[L"EditTitle"].BoundsInForm();
  EXPECT_EQ(combo.top, title.top);
  EXPECT_EQ(combo.bottom, title.bottom);
}

// Notes what the system's font dialog of this thread shows and presses its OK button.
struct FontDialogSeen {
  std::wstring face, size;
  bool vertical = false;  // an "@" face among those offered
};
// A timer procedure has no parameter for data of the caller, so the findings travel through this
// global. It has to be cleared before each dialog whose contents are checked.
FontDialogSeen g_fontDialog;

// For a combo box this is the text of its current choice. The buffer starts zeroed, so an id that
// the dialog does not have gives an empty string.
std::wstring ItemText(HWND box, int id) {
  wchar_t text[LF_FACESIZE + 8] = {};
  GetDlgItemTextW(box, id, text, LF_FACESIZE + 8);
  return text;
}

// Runs from the message loop of the modal dialog while the test still waits in ChooseMenu. Until
// the dialog is visible a tick does nothing and the timer stays alive; the tick that finds it
// stops the timer by the id the system made up.
void CALLBACK PressFontDialogOk(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    wchar_t cls[16];
    GetClassNameW(h, cls, 16);
    // "#32770" is the window class of the system's own dialogs, which tells the font dialog from
    // the forms of the program.
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, id);
  constexpr int kFaceList = 0x470, kSizeList = 0x472;  // cmb1 and cmb3 of the system's template
  g_fontDialog.face = ItemText(box, kFaceList);
  g_fontDialog.size = ItemText(box, kSizeList);
  HWND faces = GetDlgItem(box, kFaceList);
  for (int i = 0, n = static_cast<int>(SendMessageW(faces, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    wchar_t face[LF_FACESIZE + 1] = {};
    // CB_GETLBTEXT copies without a limit, so the length is asked first. The buffer takes 32
    // characters and the terminator; a longer name stays empty and is not counted as vertical.
    if (SendMessageW(faces, CB_GETLBTEXTLEN, i, 0) <= LF_FACESIZE)
      SendMessageW(faces, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
    if (face[0] == L'@') g_fontDialog.vertical = true;
  }
  // Posted and not sent, so this procedure returns before the click closes the dialog.
  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

TEST_F(FontsAndHints, RealFontDialogConfirmedUnchangedKeepsTheWindowsFont) {
  struct Case {
    const char* profiles;
    int size;
  };
  for (const Case& c : {Case{"[General]\r\nUpdated=6\r\n", 8},  // the design's MS Sans Serif, not installed here
                        Case{"[Control]\r\nFont=Arial\r\nSize=12\r\n", 12}}) {
    SCOPED_TRACE(c.size);
    Write(L"Profiles.ini", c.profiles);
    TfrmProfile& w = Open();
    // Noted before the dialog opens: with a missing face the test has to expect the substitute
    // that is drawn, not the name from the file.
    const std::wstring shown = FaceShownBy(w[L"btnExit"]);
    g_fontDialog = {};
    services.realFontDialog = true;
    // Must be started before ChooseMenu, which does not return until something closes the dialog.
    SetTimer(nullptr, 0, 100, PressFontDialogOk);
    ChooseMenu(L"Fonts1");
    EXPECT_EQ(g_fontDialog.face, shown) << "the dialog opens on the face the window shows";
    EXPECT_EQ(g_fontDialog.size, std::to_wstring(c.size));
    EXPECT_FALSE(g_fontDialog.vertical) << "vertical faces offered";

    const IniFile registry(dir + L"Profiles.ini");
    const std::wstring stored = registry.ReadString(L"Control", L"Font", L"");
    // The stored name is the face that was shown. In the first case that replaces the name from
    // the design wherever that face is not installed.
    EXPECT_EQ(stored, shown);
    EXPECT_NE(stored.substr(0, 1), L"@");
    EXPECT_TRUE(InstalledFace(stored)) << "stored face is not a face of the system";
    EXPECT_EQ(registry.ReadString(L"Control", L"Size", L""), std::to_wstring(c.size));
    EXPECT_EQ(ControlLogFont(w[L"btnExit"]).lfHeight, -HeightOf(w, c.size));
    EXPECT_EQ(FaceShownBy(w[L"btnExit"]), shown);
    // The next case needs a window that starts from its own Profiles.ini.
    win.reset();
  }
}

// After the font dialog the page shown is drawn whole in its new layout, as showing it again
// draws it: no part of the old layout stays on the screen.
TEST_F(FontsAndHints, ThePageIsDrawnWholeAfterTheFontDialog) {
  struct Case {
    const char* what;
    bool realDialog;  // confirmed unchanged; else the answer below
    int size;
  };
  for (const Case& c : {Case{"the system's dialog, confirmed unchanged", true, 8}, Case{"a larger font", false, 12}}) {
    SCOPED_TRACE(c.what);
    Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\nActive Tab=tabProfiles\r\n");
    TfrmProfile& w = Open();
    // No hint may come up over the page between the two pictures.
    w.SetShowHints(false);
    // The pointer is parked in the far corner of the screen, so no control changes its look
    // because the pointer is over it.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    w.PageControl1().SetActivePage(w[L"tabProfiles"]);
    SetForegroundWindow(w.hwnd());
    CaptureWindow(w.hwnd());  // painted
    services.realFontDialog = c.realDialog;
    services.fontAnswer = ui::FontChoice{L"MS Sans Serif", c.size, 1, false, false};
    if (c.realDialog) SetTimer(nullptr, 0, 100, PressFontDialogOk);
    ChooseMenu(L"Fonts1");
    // This picture holds whatever the font change left on the screen. Going to another page and
    // back then forces a full redraw, and the second picture serves as the measure for the first.
    const Capture afterDialog = CaptureWindow(w.hwnd());
    w.PageControl1().SetActivePage(w[L"tabCustom"]);
    CaptureWindow(w.hwnd());
    w.PageControl1().SetActivePage(w[L"tabProfiles"]);
    const Capture shownAgain = CaptureWindow(w.hwnd());
    // Both sizes have to agree, because the loop below uses one index for both pixel arrays.
    ASSERT_EQ(afterDialog.width, shownAgain.width);
    ASSERT_EQ(afterDialog.height, shownAgain.height);
    size_t differ = 0;
    // Each comparison adds 1 for a differing pixel and 0 for an equal one.
    for (size_t i = 0; i < afterDialog.pixels.size(); ++i) differ += afterDialog.pixels[i] != shownAgain.pixels[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from the page shown again";
    win.reset();
  }
}

// With no Profiles.ini the new font still reaches the window, but hiding the hints is not carried
// out, and neither command may create the file.
TEST_F(FontsAndHints, WithoutRegistryFontLastsForTheRunAndHintCommandsDoNothing) {
  TfrmProfile& w = Open();
  services.fontAnswer = ui::FontChoice{L"Arial", 12, 0, false, false};
  ChooseMenu(L"Fonts1");
  EXPECT_EQ(w.Font().face, L"Arial");
  ChooseMenu(L"HideHints1");
  EXPECT_TRUE(w.ShowHints());
  EXPECT_TRUE(w.Menu(L"HideHints1").visible);
  EXPECT_EQ(Read(L"Profiles.ini"), "<missing>");
}

// The two commands take turns in the menu, so exactly one is visible at a time. The second switch
// changes the value of the existing Hints key and does not add another.
TEST_F(FontsAndHints, HintCommandsSwitchAndRemember) {
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n");
  TfrmProfile& w = Open();
  ChooseMenu(L"HideHints1");
  EXPECT_FALSE(w.ShowHints());
  EXPECT_FALSE(w.Menu(L"HideHints1").visible);
  EXPECT_TRUE(w.Menu(L"ShowHints1").visible);
  EXPECT_EQ(Read(L"Profiles.ini"), "[General]\r\nUpdated=6\r\nHints=No\r\n");
  ChooseMenu(L"ShowHints1");
  EXPECT_TRUE(w.ShowHints());
  EXPECT_TRUE(w.Menu(L"HideHints1").visible);
  EXPECT_FALSE(w.Menu(L"ShowHints1").visible);
  EXPECT_EQ(Read(L"Profiles.ini"), "[General]\r\nUpdated=6\r\nHints=Yes\r\n");
}

// The hint window shows a control's hint once the real pointer rests on it: over a button, and over
// the edit part of the selector, a window of its own that stands for the combo box.
TEST_F(FontsAndHints, HintShowsUnderThePointer) {
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  TfrmProfile& w = Open();
  const struct {
    const char* what;
    HWND under;  // the window the pointer rests on
    const wchar_t* control;
  } cases[] = {
      {"a button of the page shown", w[L"btnExit"].hwnd(), L"btnExit"},
      {"the selector's edit part", w.ComboName().EditWindow(), L"ComboName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes down a hint left from the previous case, which could otherwise be read as the answer
    // to this one.
    SendMessageW(w.HintWindow(), TTM_POP, 0, 0);
    RECT r;
    GetWindowRect(c.under, &r);
    SetCursorPos(r.left + 3, (r.top + r.bottom) / 2);
    const std::wstring hint = w[c.control].Hint();
    // With an empty hint the comparison at the end would pass although nothing was shown.
    ASSERT_FALSE(hint.empty());
    std::wstring shown;
    // Waits up to 300 rounds of 10 ms, about three seconds, and stops as soon as a text is there.
    // The messages must be pumped meanwhile, or the hint window never gets to appear.
    for (int i = 0; i < 300 && shown.empty(); ++i) {
      ui::PumpMessages();
      Sleep(10);
      wchar_t text[256] = {};
      TOOLINFOW ti{};
      ti.cbSize = sizeof ti;
      ti.lpszText = text;
      if (IsWindowVisible(w.HintWindow()) &&
          SendMessageW(w.HintWindow(), TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&ti)))
        shown = text;
    }
    EXPECT_EQ(shown, hint);
  }
  SetCursorPos(0, 0);
}

// The text of the hint window of `owner` that is shown, empty when none is.
std::wstring ShownTip(HWND owner) {
  // Carries the owner into the enumeration callback and the text out of it; a captureless lambda
  // has just the one LPARAM for both.
  struct Find {
    HWND owner;
    std::wstring text;
  } find{owner, {}};
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    auto* f = reinterpret_cast<Find*>(lp);
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    // Window class names ignore letter case, hence lstrcmpiW. The owner and visibility checks skip
    // hint windows of other forms and those not on the screen.
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0 || GetWindow(h, GW_OWNER) != f->owner || !IsWindowVisible(h)) return TRUE;
    wchar_t text[256] = {};
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.lpszText = text;
    if (SendMessageW(h, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti))) f->text = text;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&find));
  return find.text;
}

// A highlighted menu item shows its hint beside the menu until the menu closes; one without a hint
// shows none.
TEST_F(FontsAndHints, HighlightedMenuItemShowsItsHint) {
  TfrmProfile& w = Open();
  HMENU file = GetSubMenu(GetMenu(w.hwnd()), 0);
  auto highlight = [&](const wchar_t* name) {
    // Sends what the system sends when an item is highlighted, with the command id in the low word
    // and the flags in the high word, so no menu has to be opened.
    SendMessageW(w.hwnd(), WM_MENUSELECT, MAKEWPARAM(w.Menu(name).id, MF_HILITE), reinterpret_cast<LPARAM>(file));
  };
  highlight(L"Close1");
  ASSERT_FALSE(w.Menu(L"Close1").hint.empty());
  EXPECT_EQ(ShownTip(w.hwnd()), w.Menu(L"Close1").hint);
  highlight(L"Fonts1");
  EXPECT_EQ(ShownTip(w.hwnd()), L"");
  // A hint has to be up again first, or the end of the menu loop would have nothing to take down.
  highlight(L"Close1");
  SendMessageW(w.hwnd(), WM_EXITMENULOOP, FALSE, 0);
  EXPECT_EQ(ShownTip(w.hwnd()), L"");
}

// The count is not a number, so the entry Num1 is not listed either. The error is reported, yet
// start-up goes on to a visible window.
TEST_F(MainWindowTest, BadProfileCountShowsTheErrorAndTheWindowOpensEmpty) {
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=two\r\nNum1=Work\r\n");
  TfrmProfile& w = Open();
  ASSERT_FALSE(services.shown.empty());
  EXPECT_EQ(services.shown[0].text, L"'two' is not a valid integer value.");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  EXPECT_EQ(w.ComboName().Count(), 0);
  EXPECT_EQ(w.ComboName().Text(), L"");
  EXPECT_TRUE(IsWindowVisible(w.hwnd()));
}

// Num2=NULL and the blank Num3 together yield a single empty line in the list. The second call of
// AddToCombo shows that the list is filled anew and not appended to.
TEST_F(MainWindowTest, SelectorListsTheRegistryAndThenOpera) {
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=3\r\nNum0=Zero\r\nNum1=Work\r\nNum2=NULL\r\nNum3=\r\n");
  TfrmProfile& w = Open();
  EXPECT_EQ(w.ComboName().Items(), (std::vector<std::wstring>{L"Zero", L"Work", L"", L"Opera"}));
  EXPECT_EQ(w.ComboName().Text(), L"Opera");
  w.AddToCombo();
  EXPECT_EQ(w.ComboName().Items(), (std::vector<std::wstring>{L"Zero", L"Work", L"", L"Opera"}));
}

}  // namespace
}  // namespace kestrune::testing
