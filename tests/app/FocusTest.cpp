// Keyboard focus of the main window under real keystrokes: at start, after page switches and after
// a dialog.
#include <cwctype>
#include <functional>

#include "Keyboard.h"
#include "MainWindowFixture.h"

namespace kestrune::testing {
namespace {

void Type(const wchar_t* text) {
  for (; *text; ++text) Press({static_cast<WORD>(towupper(*text))});
}

TEST_F(MainWindowTest, SelectorHasTheFocusWithItsTextSelectedWhenTheWindowOpens) {
  for (const char* profiles : {"", "[General]\r\nActive Tab=tabButtons\r\n"}) {
    SCOPED_TRACE(profiles);
    Write(L"Opera6.ini", "[User Prefs]\r\n");
    Write(L"Profiles.ini", profiles);
    TfrmProfile& w = Open();
    ASSERT_EQ(w.ComboName().Text(), L"Opera");
    EXPECT_EQ(Focused(), w.ComboName().hwnd());
    DWORD start = 9, end = 9;
    SendMessageW(w.ComboName().hwnd(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    // The first keystrokes replace the selection.
    Type(L"work");
    EXPECT_EQ(w.ComboName().Text(), L"work");
    win.reset();
  }
}

TEST_F(MainWindowTest, PageSwitchesPutTheFocusOnThePageShown) {
  TfrmProfile& w = Open();
  ui::PageControl& pages = w.PageControl1();
  auto clickTab = [&](int index) {
    RECT r;
    SendMessageW(pages.hwnd(), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(pages.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(pages.hwnd(), WM_LBUTTONUP, 0, at);
    ui::PumpMessages();
  };
  HWND secondOnCustom = nullptr;
  struct Step {
    const char* what;
    std::function<void()> act;
    const wchar_t* page;
    HWND* focus;  // the control expected, else any control of the page
  };
  HWND editTitle = w[L"EditTitle"].hwnd();
  const Step steps[] = {
      {"Ctrl+Tab from the selector", [] { Press({VK_CONTROL, VK_TAB}); }, L"tabCustom", &editTitle},
      {"Tab within the page", [&] {
         Press({VK_TAB});
         secondOnCustom = Focused();
       }, L"tabCustom", nullptr},
      {"Alt and a tab's letter", [] { Press({VK_MENU, 'T'}); }, L"tabButtons", nullptr},
      {"click on a tab: the control the page had", [&] { clickTab(1); }, L"tabCustom", &secondOnCustom},
      {"Ctrl+Shift+Tab", [] { Press({VK_CONTROL, VK_SHIFT, VK_TAB}); }, L"tabProfiles", nullptr},
      {"Alt and a letter back again", [] { Press({VK_MENU, 'Z'}); }, L"tabCustom", &secondOnCustom},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    ASSERT_EQ(pages.ActivePage().name(), s.page);
    HWND page = pages.ActivePage().hwnd();
    EXPECT_TRUE(IsChild(page, Focused())) << "focus left off the page shown";
    EXPECT_TRUE(IsWindowVisible(Focused()));
    if (s.focus) {
      EXPECT_EQ(Focused(), *s.focus);
    }
  }
  // A user moving along the tabs with the arrow keys stays on them.
  SetFocus(pages.hwnd());
  Press({VK_RIGHT});
  EXPECT_EQ(pages.ActivePage().name(), L"tabButtons");
  EXPECT_EQ(GetFocus(), pages.hwnd());
}

// Presses Esc in the first modal window of the program over the main window.
void CALLBACK EscapeFromDialog(HWND, UINT, UINT_PTR id, DWORD) { PressInActive(id, L"KestruneForm", true, VK_ESCAPE); }

TEST_F(MainWindowTest, FocusComesBackToThePageAfterADialog) {
  TfrmProfile& w = Open();
  Press({VK_MENU, 'Z'});
  ASSERT_EQ(Focused(), w[L"EditTitle"].hwnd());
  SetTimer(nullptr, 0, 50, EscapeFromDialog);
  ChooseMenu(L"About1");
  Settle();
  EXPECT_EQ(GetActiveWindow(), w.hwnd());
  EXPECT_EQ(Focused(), w[L"EditTitle"].hwnd());
}

}  // namespace
}  // namespace kestrune::testing
