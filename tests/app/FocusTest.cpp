// Keyboard focus of the main window under real keystrokes: at start, after page switches, in the
// groups of options, Enter, the focus cue and after a dialog.
#include <cwctype>
#include <functional>
#include <vector>

#include "Keyboard.h"
#include "MainWindowFixture.h"

namespace kestrune::testing {
namespace {

void Type(const wchar_t* text) {
  for (; *text; ++text) Press({static_cast<WORD>(towupper(*text))});
}

std::pair<DWORD, DWORD> EditSelection(const ui::ComboBox& combo) {
  DWORD start = 9, end = 9;
  SendMessageW(combo.hwnd(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST_F(MainWindowTest, SelectorHasTheFocusWithItsTextSelectedWhenTheWindowOpens) {
  for (const char* profiles : {"", "[General]\r\nActive Tab=tabButtons\r\n"}) {
    SCOPED_TRACE(profiles);
    Write(L"Opera6.ini", "[User Prefs]\r\n");
    Write(L"Profiles.ini", profiles);
    TfrmProfile& w = Open();
    ASSERT_EQ(w.ComboName().Text(), L"Opera");
    EXPECT_EQ(Focused(), w.ComboName().hwnd());
    EXPECT_EQ(EditSelection(w.ComboName()), std::make_pair(0ul, 5ul));
    // The first keystrokes replace the selection.
    Type(L"work");
    EXPECT_EQ(w.ComboName().Text(), L"work");
    win.reset();
  }
}

// Letters typed after any page switch are a name in the selector: "D" does not start Delete, "E"
// does not close the window, whatever the page.
TEST_F(MainWindowTest, EveryPageSwitchPutsTheFocusInTheSelector) {
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  TfrmProfile& w = Open();
  ui::PageControl& pages = w.PageControl1();
  auto clickTab = [&](int index) {
    RECT r;
    SendMessageW(pages.hwnd(), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(pages.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(pages.hwnd(), WM_LBUTTONUP, 0, at);
    Settle();
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const wchar_t* page;
  };
  const Step steps[] = {
      {"Ctrl+Tab", [] { Press({VK_CONTROL, VK_TAB}); }, L"tabCustom"},
      {"Alt and a tab's letter", [] { Press({VK_MENU, 'T'}); }, L"tabButtons"},
      {"a click on a tab", [&] { clickTab(1); }, L"tabCustom"},
      {"Ctrl+Shift+Tab", [] { Press({VK_CONTROL, VK_SHIFT, VK_TAB}); }, L"tabProfiles"},
      {"Alt and a letter back", [] { Press({VK_MENU, 'Z'}); }, L"tabCustom"},
      {"Alt and the first tab's letter", [] { Press({VK_MENU, 'P'}); }, L"tabProfiles"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The user was on the page: on its first control after the selector.
    Press({VK_TAB});
    ASSERT_TRUE(IsChild(pages.ActivePage().hwnd(), Focused()));
    s.act();
    ASSERT_EQ(pages.ActivePage().name(), s.page);
    ASSERT_EQ(Focused(), w.ComboName().hwnd());
    EXPECT_EQ(EditSelection(w.ComboName()).first, 0u);
    EXPECT_EQ(EditSelection(w.ComboName()).second, w.ComboName().Text().size());
    Type(L"dex");
    EXPECT_EQ(w.ComboName().Text(), L"dex");
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(services.shown.empty()) << "a letter fired a command";
    EXPECT_EQ(pages.ActivePage().name(), s.page);
  }
  // The selector is the first stop of the page's Tab order, and Shift+Tab goes back to it.
  Press({VK_TAB});
  EXPECT_EQ(Focused(), w[L"RdCopyEssential"].hwnd());
  Press({VK_SHIFT, VK_TAB});
  EXPECT_EQ(Focused(), w.ComboName().hwnd());
  Press({VK_MENU, 'Z'});
  Press({VK_TAB});
  EXPECT_EQ(Focused(), w[L"EditTitle"].hwnd());
  // A user moving along the tabs with the arrow keys stays on them.
  SetFocus(pages.hwnd());
  Press({VK_RIGHT});
  EXPECT_EQ(pages.ActivePage().name(), L"tabButtons");
  EXPECT_EQ(GetFocus(), pages.hwnd());
}

TEST_F(MainWindowTest, ArrowsChooseWithinEachGroupAndTabEntersItAtTheChosenOne) {
  TfrmProfile& w = Open();
  Press({VK_MENU, 'P'});
  const std::vector<std::vector<const wchar_t*>> groups = {
      {L"RdCopyEssential", L"RdCopyAll"},
      {L"RdNewMail", L"RdShareMail"},
      {L"RdNewCache", L"RdShareCache"},
      {L"RdCopyCurrent", L"RdUseSame", L"RdNewBlank"},
      {L"RdNewContacts", L"RdShareContacts", L"ChkContacts"},
  };
  auto chosen = [&](const wchar_t* name) { return w.Get<ui::CheckBox>(name).Checked(); };
  for (const auto& g : groups) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(g[0])));
    SetFocus(w[g[0]].hwnd());
    ASSERT_TRUE(chosen(g[0]));
    for (size_t i = 1; i < g.size(); ++i) {
      Press({static_cast<WORD>(i % 2 ? VK_DOWN : VK_RIGHT)});
      EXPECT_EQ(Focused(), w[g[i]].hwnd());
      EXPECT_TRUE(chosen(g[i]));
      EXPECT_FALSE(chosen(g[i - 1]));
    }
    Press({VK_DOWN});  // round to the first
    EXPECT_TRUE(chosen(g[0]));
    Press({VK_UP});  // and back to the last
    EXPECT_TRUE(chosen(g.back()));
    EXPECT_EQ(Focused(), w[g.back()].hwnd());
    Press({VK_LEFT});
    EXPECT_TRUE(chosen(g[g.size() - 2]));
    // The other groups keep their choice.
    EXPECT_TRUE(chosen(L"RdNewMail") || &g == &groups[1]);
  }
  // Tab from the selector enters the first group at its chosen option, and leaves it to the next
  // control; Alt and a group's letter goes to its chosen option.
  w.FocusControl(w.ComboName());
  Press({VK_TAB});
  EXPECT_EQ(Focused(), w[L"RdCopyEssential"].hwnd());
  Press({VK_TAB});
  EXPECT_EQ(Focused(), w[L"ChkPersonal"].hwnd());
  Press({VK_MENU, 'K'});
  EXPECT_EQ(Focused(), w[L"RdUseSame"].hwnd());
  EXPECT_TRUE(chosen(L"RdUseSame"));
  // A click on an option's label moves the focus there and chooses it.
  SendMessageW(w[L"lblNewBlank"].hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(w[L"lblNewBlank"].hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  Settle();
  EXPECT_EQ(Focused(), w[L"RdNewBlank"].hwnd());
  EXPECT_TRUE(chosen(L"RdNewBlank"));
}

TEST_F(MainWindowTest, EnterRunsTheApplyOfThePageAndPressesTheButtonItIsOn) {
  TfrmProfile& w = Open();
  Press({VK_MENU, 'P'});
  // An empty name refused: the message of the page's Apply, and the focus back in the selector.
  Press({VK_DELETE});
  Press({VK_RETURN});
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, w.Message(lang::Msg::NoName));
  EXPECT_EQ(Focused(), w.ComboName().hwnd());
  // On an option too.
  SetFocus(w[L"RdNewMail"].hwnd());
  Press({VK_RETURN});
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[1].text, w.Message(lang::Msg::NoName));
  EXPECT_EQ(Focused(), w.ComboName().hwnd());
  // The page's Apply looks the default, unless the focus is on another push button.
  auto looksDefault = [&](const wchar_t* name) {
    return (GetWindowLongW(w[name].hwnd(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  EXPECT_TRUE(looksDefault(L"btnApply"));
  EXPECT_FALSE(looksDefault(L"btnExit"));
  // On a push button it presses that one: Exit closes the window.
  SetFocus(w[L"btnExit"].hwnd());
  EXPECT_TRUE(looksDefault(L"btnExit"));
  EXPECT_FALSE(looksDefault(L"btnApply"));
  SetFocus(w[L"btnOK"].hwnd());
  EXPECT_FALSE(looksDefault(L"btnExit"));
  SetFocus(w.ComboName().hwnd());
  EXPECT_TRUE(looksDefault(L"btnApply"));
  EXPECT_FALSE(looksDefault(L"btnOK"));
  SetFocus(w[L"btnExit"].hwnd());
  Press({VK_RETURN});
  EXPECT_EQ(services.shown.size(), 2u);
  EXPECT_FALSE(IsOpen());
}

// The pixels of a window's client area as the screen shows them.
std::vector<COLORREF> Pixels(HWND h) {
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Settle();
  RECT r;
  GetClientRect(h, &r);
  HDC dc = GetDC(h);
  std::vector<COLORREF> out;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(h, dc);
  return out;
}

TEST_F(MainWindowTest, CaptionLessOptionsShowTheirFocusAroundTheirLabel) {
  TfrmProfile& w = Open();
  Press({VK_MENU, 'P'});
  struct Case {
    const wchar_t *option, *label;
  };
  for (const Case& c : {Case{L"ChkPersonal", L"lblPersonal"}, Case{L"RdCopyEssential", L"lblCopyEssential"}}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.option)));
    w.FocusControl(w.ComboName());
    const std::vector<COLORREF> without = Pixels(w[c.label].hwnd());
    // Reached by the keyboard, so the cues show.
    while (Focused() != w[c.option].hwnd() && Focused() != w[L"btnExit"].hwnd()) Press({VK_TAB});
    ASSERT_EQ(Focused(), w[c.option].hwnd());
    const std::vector<COLORREF> with = Pixels(w[c.label].hwnd());
    EXPECT_NE(with, without) << "no focus cue around the label";
    w.FocusControl(w.ComboName());
    Settle();
    EXPECT_EQ(Pixels(w[c.label].hwnd()), without) << "the cue stays after the focus has gone";
  }
}

// Presses Esc in the first modal window of the program over the main window.
void CALLBACK EscapeFromDialog(HWND, UINT, UINT_PTR id, DWORD) { PressInActive(id, L"KestruneForm", true, VK_ESCAPE); }

TEST_F(MainWindowTest, FocusComesBackToThePageAfterADialog) {
  TfrmProfile& w = Open();
  Press({VK_MENU, 'Z'});
  Press({VK_TAB});
  ASSERT_EQ(Focused(), w[L"EditTitle"].hwnd());
  SetTimer(nullptr, 0, 50, EscapeFromDialog);
  ChooseMenu(L"About1");
  Settle();
  EXPECT_EQ(GetActiveWindow(), w.hwnd());
  EXPECT_EQ(Focused(), w[L"EditTitle"].hwnd());
}

}  // namespace
}  // namespace kestrune::testing
