// The window layer on its own: the selector's change events, the first activation, check boxes set
// in code, and the real message boxes with their titles.
#include <gtest/gtest.h>
#include <windows.h>

#include "FakeServices.h"
#include "platform/Error.h"
#include "ui/Form.h"

namespace kestrune::ui {
namespace {

class Probe : public Form {
 public:
  explicit Probe(Services& s) : Form(s) {
    static const FormLayout layout{L"Probe", 300, 120, kFixedSingleWithMinimize,
                                   {{Kind::Combo, L"Combo", nullptr, 8, 8, 200, 21},
                                    {Kind::CheckBox, L"Check", nullptr, 8, 40, 100, 17},
                                    {Kind::Button, L"Button", nullptr, 8, 70, 75, 25}},
                                   {}};
    Create(layout, nullptr, true);
  }
  int activations = 0;

 protected:
  void OnFirstActivate() override { ++activations; }
};

TEST(WindowLayer, SelectorReportsTypingAndPickingButNotTheProgramsChanges) {
  testing::FakeServices services;
  Probe form(services);
  form.Show();
  PumpMessages();
  auto& combo = form.Get<ComboBox>(L"Combo");
  std::vector<std::wstring> seen;
  combo.OnChange = [&] { seen.push_back(combo.Text()); };

  combo.Add(L"Work");
  combo.Add(L"Opera");
  combo.SetText(L"Home");
  combo.SetItemIndex(1);
  EXPECT_TRUE(seen.empty()) << "the program's own changes";

  combo.SetText(L"");
  SetFocus(combo.EditWindow());
  for (wchar_t c : std::wstring(L"Ab")) SendMessageW(combo.EditWindow(), WM_CHAR, c, 0);
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"A", L"Ab"})) << "each keystroke";

  seen.clear();
  SendMessageW(combo.hwnd(), WM_KEYDOWN, VK_UP, 0);  // the user picks with the arrow keys
  PumpMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], combo.Items()[static_cast<size_t>(combo.ItemIndex())]);
  EXPECT_EQ(combo.Text(), seen[0]);
}

TEST(WindowLayer, FirstActivationOnly) {
  testing::FakeServices services;
  Probe form(services);
  form.Show();
  PumpMessages();
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  PumpMessages();
  SetForegroundWindow(form.hwnd());
  PumpMessages();
  DestroyWindow(other);
  EXPECT_EQ(form.activations, 1);
}

TEST(WindowLayer, CheckBoxSetInCodeClicksLikeTheUser) {
  testing::FakeServices services;
  Probe form(services);
  auto& check = form.Get<CheckBox>(L"Check");
  int clicks = 0;
  check.OnClick = [&] { ++clicks; };
  check.SetChecked(true);
  EXPECT_TRUE(check.Checked());
  SendMessageW(check.hwnd(), BM_CLICK, 0, 0);
  EXPECT_FALSE(check.Checked());
  EXPECT_EQ(clicks, 2);
  check.SetChecked(false);  // the state it has already: no click
  EXPECT_EQ(clicks, 2);
}

TEST(WindowLayer, HandlerErrorsGoToTheErrorBoxAndNeverLeaveTheWindowProcedure) {
  testing::FakeServices services;
  Probe form(services);
  form[L"Button"].OnClick = [] { throw Error(L"Unable to write to C:\\x.ini"); };
  SendMessageW(form[L"Button"].hwnd(), BM_CLICK, 0, 0);
  form[L"Button"].OnClick = [] { throw std::runtime_error("boom"); };
  SendMessageW(form[L"Button"].hwnd(), BM_CLICK, 0, 0);
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[0].text, L"Unable to write to C:\\x.ini.");
  EXPECT_EQ(services.shown[0].kind, MsgKind::AppError);
  EXPECT_EQ(services.shown[1].text, L"boom.");
}

// Reads the title of the message box that the thread shows and presses its last button.
struct BoxSeen {
  std::wstring title;
  int buttons = 0;
};
BoxSeen g_box;

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    wchar_t cls[16];
    GetClassNameW(h, cls, 16);
    if (std::wstring(cls) != L"#32770") return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, id);
  wchar_t title[64] = {};
  GetWindowTextW(box, title, 64);
  g_box.title = title;
  g_box.buttons = 0;
  for (int idButton : {IDOK, IDCANCEL, IDYES, IDNO})
    if (GetDlgItem(box, idButton)) ++g_box.buttons;
  PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDCANCEL) ? IDCANCEL : GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
}

TEST(WindowLayer, RealMessageBoxesCarryTheirKindsTitle) {
  struct Case {
    MsgKind kind;
    MsgButtons buttons;
    const wchar_t* title;
    int count;
    int answer;
  };
  for (const Case& c : {Case{MsgKind::Warning, MsgButtons::Ok, L"Warning", 1, IDOK},
                        Case{MsgKind::Error, MsgButtons::Ok, L"Error", 1, IDOK},
                        Case{MsgKind::Information, MsgButtons::Ok, L"Information", 1, IDOK},
                        Case{MsgKind::Confirm, MsgButtons::OkCancel, L"Confirm", 2, IDCANCEL},
                        Case{MsgKind::Confirm, MsgButtons::YesNo, L"Confirm", 2, IDNO},
                        Case{MsgKind::AppError, MsgButtons::Ok, L"Kestrune", 1, IDOK}}) {
    SetTimer(nullptr, 0, 50, AnswerBox);
    int result = SystemServices().Message(nullptr, L"text", c.kind, c.buttons);
    EXPECT_EQ(g_box.title, c.title);
    EXPECT_EQ(g_box.buttons, c.count) << std::wstring(c.title).size();
    EXPECT_EQ(result, c.answer);
  }
}

}  // namespace
}  // namespace kestrune::ui
