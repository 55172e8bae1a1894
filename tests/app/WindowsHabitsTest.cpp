// Small habits of Windows dialogs: the File menu's dots and separator, a spin edit that shows its
// clamped value when left, a label that gets its background back, dialogs centred on the main
// window, the selector's hint away from its open list.
#include <functional>
#include <set>

#include "Keyboard.h"
#include "MainWindowFixture.h"
#include "about/AboutBox.h"
#include "toolbar/frmNewButton.h"
#include "upgrade/frmUpdate.h"

namespace kestrune::testing {
namespace {

TEST_F(MainWindowTest, FileMenuItemsThatOpenADialogEndInDotsAndExitStandsAfterASeparator) {
  TfrmProfile& w = Open();
  HMENU file = GetSubMenu(GetMenu(w.hwnd()), 0);
  ASSERT_NE(file, nullptr);
  std::vector<std::wstring> items;
  for (int i = 0, n = GetMenuItemCount(file); i < n; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    wchar_t text[64] = {};
    info.fMask = MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 64;
    GetMenuItemInfoW(file, static_cast<UINT>(i), TRUE, &info);
    items.push_back(info.fType & MFT_SEPARATOR ? L"-" : text);
  }
  // The selected profile's commands stand together below those of the program.
  EXPECT_EQ(items, (std::vector<std::wstring>{L"&Update...", L"Res&tore Profile...", L"Hide &Hints", L"&Change Fonts...", L"-",
                                              L"Start &Browser", L"&Open Profile Folder", L"Bac&k Up Profile...",
                                              L"&Rename Profile...", L"Create Desktop &Shortcut", L"-", L"&Exit"}));
  // Each item has a letter of its own.
  std::set<wchar_t> letters;
  for (const std::wstring& item : items)
    if (const size_t amp = item.find(L'&'); amp != std::wstring::npos)
      EXPECT_TRUE(letters.insert(static_cast<wchar_t>(towupper(item[amp + 1]))).second) << "a second " << item[amp + 1];
}

TEST_F(MainWindowTest, ASpinEditShowsItsTypedValueClampedOnceLeft) {
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  TfrmProfile& w = Open();
  Press({VK_MENU, 'Z'});
  struct Case {
    const wchar_t* spin;
    std::vector<WORD> typed;
    const wchar_t* shown;
  };
  // 999 and 77 lie above their fields' upper ends and come back as 365 and 50, while 12 is in
  // range and stays. The last case starts from the 50 left by the one before, so it also shows
  // that typing replaces the old text.
  const Case cases[] = {
      {L"SpnLog", {'9', '9', '9'}, L"365"},
      {L"spnWinMax", {'7', '7'}, L"50"},
      {L"spnWinMax", {'1', '2'}, L"12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.spin)));
    auto& spin = w.Get<ui::SpinEdit>(c.spin);
    w.FocusControl(spin);
    for (WORD key : c.typed) Press({key});
    Press({VK_TAB});
    EXPECT_NE(Focused(), spin.hwnd());
    EXPECT_EQ(spin.Text(), c.shown);
  }
}

TEST_F(MainWindowTest, ALabelGetsItsBackgroundBackBeforeItsNewText) {
  TfrmProfile& w = Open();
  Press({VK_MENU, 'Z'});
  ui::Control& label = w[L"LabelColor"];
  HWND page = GetParent(label.hwnd());
  // The longer text goes first, so that its ends would stick out on both sides or one side of the
  // shorter one.
  label.SetCaption(L"255 : 255 : 255");
  Settle();
  // Empties the page's update region, so that what is dirty below comes from the second caption
  // alone. Settling after that caption would paint the page and lose the evidence.
  ValidateRect(page, nullptr);
  label.SetCaption(L"0 : 0 : 0");
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(page, &dirty, FALSE)) << "the old text would stay under the new";
  // The label's bounds are in the form's coordinates and the update rectangle in the page's; the
  // two corners are mapped as two points.
  RECT r = label.BoundsInForm(), inPage = r;
  MapWindowPoints(w.hwnd(), page, reinterpret_cast<POINT*>(&inPage), 2);
  RECT common;
  EXPECT_TRUE(IntersectRect(&common, &dirty, &inPage));
  EXPECT_TRUE(EqualRect(&common, &inPage)) << "the whole label's background";
}

// Runs `inside` once the modal window of this class and caption is active, then closes it.
struct WhileModal {
  // Static because a timer procedure is handed no data of the caller's, so one run at a time.
  static std::function<void(HWND)> inside;
  static std::wstring caption;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    HWND h = FindWindowW(L"KestruneForm", caption.c_str());
    // Not there or not active yet: the timer goes on and looks again 50 ms later.
    if (!h || GetActiveWindow() != h) return;
    // Stopped before `inside` runs, so that messages handled in there cannot start it a second
    // time.
    KillTimer(nullptr, id);
    inside(h);
    PostMessageW(h, WM_CLOSE, 0, 0);
  }
  static void Run(const std::wstring& title, std::function<void(HWND)> f) {
    caption = title;
    inside = std::move(f);
    // Returns at once; the tick comes through the message loop of the dialog that the caller opens
    // next.
    SetTimer(nullptr, 0, 50, Tick);
  }
};
std::function<void(HWND)> WhileModal::inside;
std::wstring WhileModal::caption;

TEST_F(MainWindowTest, DialogsStandCentredOverTheMainWindow) {
  TfrmProfile& w = Open();
  // Away from the middle of the screen, where a box centred on the screen would stand.
  SetWindowPos(w.hwnd(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT main;
  GetWindowRect(w.hwnd(), &main);
  struct Case {
    const wchar_t* caption;
    std::function<void()> open;
  };
  const Case cases[] = {
      {L"About Kestrune", [&] { ChooseMenu(L"About1"); }},
      {L"Kestrune Update", [&] { ChooseMenu(L"Update1"); }},
      {L"New Button Details", [&] { w.frmNewButton()->Execute(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.caption)));
    // The checks in the callback count for nothing if it is not called, so the call itself is
    // recorded.
    bool seen = false;
    WhileModal::Run(c.caption, [&](HWND h) {
      seen = true;
      RECT self;
      GetWindowRect(h, &self);
      // Left plus right is twice the centre, so 2 allows one pixel of rounding: edges 10 and 810
      // against 260 and 561 give 820 and 821.
      EXPECT_LE(std::abs((main.left + main.right) - (self.left + self.right)), 2);
      EXPECT_LE(std::abs((main.top + main.bottom) - (self.top + self.bottom)), 2);
    });
    c.open();
    EXPECT_TRUE(seen);
  }
}

TEST_F(MainWindowTest, TheSelectorsHintStaysAwayFromItsOpenList) {
  TfrmProfile& w = Open();
  ui::ComboBox& combo = w.ComboName();
  HWND tips = w.HintWindow();
  ASSERT_NE(tips, nullptr);
  RECT r;
  GetWindowRect(combo.EditWindow(), &r);
  const POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Rests the pointer on the selector's field and waits as long as a hint takes to show.
  auto hintShows = [&] {
    // Hides a hint left from before, so that the wait below sees a new one.
    SendMessageW(tips, TTM_POP, 0, 0);
    // Absolute mouse positions run from 0 to 65535 across the screen. On a screen 1920 wide, pixel
    // 960 becomes 960 * 65535 / 1919 = 32784.
    const int sw = GetSystemMetrics(SM_CXSCREEN) - 1, sh = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT away{};
    away.type = INPUT_MOUSE;
    away.mi.dx = away.mi.dy = 65535;  // to the screen's far corner first
    away.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &away, sizeof away);
    Settle();
    for (int i = 0; i < 3; ++i) {  // a move in, then the pointer rests
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dx = (over.x + i) * 65535 / sw;
      in.mi.dy = over.y * 65535 / sh;
      in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      SendInput(1, &in, sizeof in);
      Settle();
    }
    // Leaves as soon as the hint shows; the answer "no hint" takes all 40 rounds.
    for (int i = 0; i < 40 && !IsWindowVisible(tips); ++i) Settle();
    return IsWindowVisible(tips) != 0;
  };
  // Without this first proof that a hint can be brought up, its absence over the open list would
  // mean nothing.
  ASSERT_TRUE(hintShows()) << "the hint shows over the closed selector";
  SendMessageW(combo.hwnd(), CB_SHOWDROPDOWN, TRUE, 0);
  Settle();
  EXPECT_FALSE(IsWindowVisible(tips)) << "the hint went when the list opened";
  EXPECT_FALSE(hintShows()) << "a hint over the open list";
  SendMessageW(combo.hwnd(), CB_SHOWDROPDOWN, FALSE, 0);
  Settle();
  EXPECT_TRUE(hintShows()) << "hints again once the list has closed";
}

}  // namespace
}  // namespace kestrune::testing
