// The window layer on its own: the selector's change events, the first activation, check boxes set
// in code, and the real message boxes with their titles.
#include <gtest/gtest.h>
#include <windows.h>

#include "FakeServices.h"
#include "Keyboard.h"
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

// A list given anew holds exactly what it was given, in order; an entry more or fewer changes
// that entry alone and leaves the typed text.
TEST(WindowLayer, SelectorListsTakeEachNewListWhole) {
  testing::FakeServices services;
  Probe form(services);
  auto& combo = form.Get<ComboBox>(L"Combo");
  using List = std::vector<std::wstring>;
  const List steps[] = {
      {L"Work", L"Opera"},
      {L"Work", L"Home", L"Opera"},           // one more in the middle
      {L"Work", L"Home", L"Opera", L"Last"},  // one more at the end
      {L"First", L"Work", L"Home", L"Opera", L"Last"},
      {L"First", L"Home", L"Opera", L"Last"},  // one fewer
      {L"First", L"Home", L"Opera"},
      {L"Home", L"Opera"},
      {L"Opera", L"Home"},  // reordered: made anew
      {L"Opera", L"Home"},
      {L"Opera", L"Opera", L"Home"},  // a duplicate more
      {},
      {L"Only"},
  };
  for (const List& items : steps) {
    combo.SetText(L"typed");
    const List before = combo.Items();
    combo.SetItems(items);
    EXPECT_EQ(combo.Items(), items);
    if (before.size() + 1 == items.size() || items.size() + 1 == before.size() || before == items) {
      EXPECT_EQ(combo.Text(), L"typed") << "after " << items.size() << " entries";
    }
  }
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

// An error after a failed system call: the box gives the system's reason after the message, with
// one full stop at the end.
TEST(WindowLayer, TheErrorBoxGivesTheSystemsReasonAfterTheMessage) {
  struct Case {
    unsigned long code;
    const wchar_t* shown;
  } cases[] = {
      {ERROR_ACCESS_DENIED, L"Unable to write to C:\\P\\Opera6.ini: Access denied."},
      {ERROR_SHARING_VIOLATION, L"Unable to write to C:\\P\\Opera6.ini: Sharing violation."},
      {ERROR_DISK_FULL, L"Unable to write to C:\\P\\Opera6.ini: Disk full."},
      {ERROR_PATH_NOT_FOUND, L"Unable to write to C:\\P\\Opera6.ini: Path not found."},
      // A Win32 code in an HRESULT, as the shell's objects give it.
      {static_cast<unsigned long>(E_ACCESSDENIED), L"Unable to write to C:\\P\\Opera6.ini: Access denied."},
      // Codes the system has no text for.
      {0x20001234ul, L"Unable to write to C:\\P\\Opera6.ini: error 536875572."},
      {0xA0001234ul, L"Unable to write to C:\\P\\Opera6.ini: error 0xA0001234."},
      {0, L"Unable to write to C:\\P\\Opera6.ini."},
  };
  testing::FakeServices services;
  Probe form(services);
  for (const Case& c : cases) {
    services.shown.clear();
    form[L"Button"].OnClick = [&] { throw kestrune::UnableToWrite(L"C:/P/Opera6.ini", c.code); };
    SendMessageW(form[L"Button"].hwnd(), BM_CLICK, 0, 0);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, c.shown) << c.code;
    EXPECT_EQ(services.shown[0].kind, MsgKind::AppError);
  }
}

// Reads the title of the message box that the thread shows and presses its last button.
struct BoxSeen {
  std::wstring title;
  int buttons = 0;
  int defaultButton = 0;  // the one Enter presses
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
  // The box starts with the focus on its default button, which Enter then presses.
  HWND focus = GetFocus();
  g_box.defaultButton = focus && GetParent(focus) == box ? GetDlgCtrlID(focus) : 0;
  PostMessageW(box, WM_COMMAND, GetDlgItem(box, IDCANCEL) ? IDCANCEL : GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
}

TEST(WindowLayer, RealMessageBoxesCarryTheirKindsTitle) {
  struct Case {
    MsgKind kind;
    MsgButtons buttons;
    const wchar_t* title;
    int count;
    int answer;
    int defaultButton;
  };
  for (const Case& c : {Case{MsgKind::Warning, MsgButtons::Ok, L"Warning", 1, IDOK, IDOK},
                        Case{MsgKind::Error, MsgButtons::Ok, L"Error", 1, IDOK, IDOK},
                        Case{MsgKind::Information, MsgButtons::Ok, L"Information", 1, IDOK, IDOK},
                        Case{MsgKind::Confirm, MsgButtons::OkCancel, L"Confirm", 2, IDCANCEL, IDOK},
                        Case{MsgKind::Confirm, MsgButtons::YesNo, L"Confirm", 2, IDNO, IDYES},
                        Case{MsgKind::Confirm, MsgButtons::YesNoDefaultNo, L"Confirm", 2, IDNO, IDNO},
                        Case{MsgKind::AppError, MsgButtons::Ok, L"Kestrune", 1, IDOK, IDOK}}) {
    SetTimer(nullptr, 0, 50, AnswerBox);
    int result = SystemServices().Message(nullptr, L"text", c.kind, c.buttons);
    EXPECT_EQ(g_box.title, c.title);
    EXPECT_EQ(g_box.buttons, c.count) << std::wstring(c.title).size();
    EXPECT_EQ(result, c.answer);
    EXPECT_EQ(g_box.defaultButton, c.defaultButton) << std::wstring(c.title).size();
  }
  // The titles the main window hands over from the language file; the error handler's stays.
  SystemServices().SetTitles({L"Warnung", L"Fehler", L"Hinweis", L"Frage"});
  for (const auto& [kind, title] : {std::pair{MsgKind::Warning, L"Warnung"}, std::pair{MsgKind::Error, L"Fehler"},
                                    std::pair{MsgKind::Information, L"Hinweis"}, std::pair{MsgKind::Confirm, L"Frage"},
                                    std::pair{MsgKind::AppError, L"Kestrune"}}) {
    SetTimer(nullptr, 0, 50, AnswerBox);
    SystemServices().Message(nullptr, L"text", kind, MsgButtons::Ok);
    EXPECT_EQ(g_box.title, title);
  }
  SystemServices().SetTitles({});
}

// Two pages with one-line controls of every kind, and a combo box on the form above them.
class Paged : public Form {
 public:
  explicit Paged(Services& s) : Form(s) {
    static const FormLayout layout{L"Paged", 330, 200, kFixedSingleWithMinimize,
                                   {{Kind::PageControl, L"Pages", nullptr, 0, 0, 330, 200},
                                    {Kind::Page, L"One", L"Pages", 0, 0, 0, 0},
                                    {Kind::Page, L"Two", L"Pages", 0, 0, 0, 0},
                                    {Kind::Label, L"Label", L"One", 8, 8, 100, 16, L"Caption Wg"},
                                    {Kind::Edit, L"Edit", L"One", 8, 24, 100, 21},
                                    {Kind::SpinEdit, L"Spin", L"One", 120, 24, 60, 21},
                                    {Kind::Button, L"Ask", L"One", 8, 60, 75, 25},
                                    {Kind::CheckBox, L"Check", L"One", 8, 92, 150, 17, L"Check Wg"},
                                    {Kind::Label, L"Tall", L"One", 8, 112, 150, 40, L"Two lines"},
                                    {Kind::Radio, L"RadioA", L"One", 170, 92, 70, 17, L"A"},
                                    {Kind::Radio, L"RadioB", L"One", 240, 92, 70, 17, L"B"},
                                    {Kind::Radio, L"RadioTwo", L"Two", 8, 4, 100, 17, L"Two"},
                                    {Kind::Edit, L"EditTwo", L"Two", 8, 24, 100, 21},
                                    {Kind::Combo, L"Combo", nullptr, 200, 48, 100, 21}},
                                   {}};
    Create(layout, nullptr, true);
  }
};

RECT InParent(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int TextHeight(HWND h) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight;
}

TEST(WindowLayer, OneLineControlsTakeTheirHeightFromTheirFont) {
  testing::FakeServices services;
  Paged form(services);
  int lastEdit = 0, lastWidth = 0;
  for (int size : {8, 12, 14}) {
    SCOPED_TRACE(size);
    form.SetFont({L"Arial", size, 0, false, false});
    RECT combo = InParent(form[L"Combo"].hwnd()), edit = InParent(form[L"Edit"].hwnd()),
         spin = InParent(form[L"Spin"].hwnd()), arrows = InParent(form.Get<SpinEdit>(L"Spin").Arrows()),
         label = InParent(form[L"Label"].hwnd()), check = InParent(form[L"Check"].hwnd()),
         tall = InParent(form[L"Tall"].hwnd());
    const int fieldHeight = combo.bottom - combo.top;
    // The layout is in units of the font: a larger one spreads it, never below the design font's.
    EXPECT_GE(form.ScaleX(100), form.Scale(100));
    EXPECT_GE(form.ScaleY(100), form.Scale(100));
    RECT frame;
    GetClientRect(form.hwnd(), &frame);
    EXPECT_EQ(frame.right, form.ScaleX(330));
    EXPECT_GT(frame.right, lastWidth) << "a larger font, a wider window";
    lastWidth = frame.right;
    // Edit fields stand as high as a combo box with the same font, where the layout put them.
    EXPECT_EQ(edit.bottom - edit.top, fieldHeight);
    EXPECT_EQ(spin.bottom - spin.top, fieldHeight);
    EXPECT_EQ(arrows.bottom - arrows.top, fieldHeight);
    // The arrows stay at the right end of the spin edit's rectangle, which keeps its width.
    EXPECT_LE(arrows.right, form.ScaleX(180));
    EXPECT_GT(arrows.left, form.ScaleX(150));
    EXPECT_GE(spin.right, arrows.left);
    EXPECT_EQ(spin.left, form.ScaleX(120));
    EXPECT_NEAR(std::max(spin.right, arrows.right), form.ScaleX(180), 3);
    EXPECT_EQ(edit.top, form.ScaleY(24));
    EXPECT_EQ(edit.left, form.ScaleX(8));
    EXPECT_EQ(edit.right, form.ScaleX(108));
    RECT client;
    GetClientRect(form[L"Edit"].hwnd(), &client);
    EXPECT_GE(client.bottom, TextHeight(form[L"Edit"].hwnd())) << "edit text cut";
    EXPECT_GT(edit.bottom - edit.top, lastEdit) << "a larger font, a taller field";
    lastEdit = edit.bottom - edit.top;
    // A one-line label is one line of its text high; a taller one keeps the layout's height.
    EXPECT_EQ(label.bottom - label.top, TextHeight(form[L"Label"].hwnd()));
    // It stays where the layout put it while its text fits above the field below it, else it rises.
    EXPECT_EQ(label.top, std::max(0L, std::min<LONG>(form.ScaleY(8), edit.top - (label.bottom - label.top))));
    EXPECT_LE(label.bottom, edit.top);
    EXPECT_EQ(tall.bottom - tall.top, form.ScaleY(152) - form.ScaleY(112));
    EXPECT_GE(check.bottom - check.top, TextHeight(form[L"Check"].hwnd()));
    EXPECT_GE(check.bottom - check.top, form.ScaleY(109) - form.ScaleY(92));
    // A label given a font of its own follows that one.
    form.SetControlFont(form[L"Label"], {L"Arial", size + 4, 0, true, false});
    label = InParent(form[L"Label"].hwnd());
    EXPECT_EQ(label.bottom - label.top, TextHeight(form[L"Label"].hwnd()));
    EXPECT_GT(label.bottom - label.top, TextHeight(form[L"Edit"].hwnd()));
    EXPECT_EQ(label.top, std::max(0L, std::min<LONG>(form.ScaleY(8), edit.top - (label.bottom - label.top))));
  }
}

// Presses Enter in the message box of this thread once it is up.
void CALLBACK EnterInBox(HWND, UINT, UINT_PTR id, DWORD) { testing::PressInActive(id, L"#32770", false, VK_RETURN); }

TEST(WindowLayer, FocusReturnsToThePageShownWhenAMessageBoxCloses) {
  struct Case {
    const char* what;
    bool disable, otherPage;
    const wchar_t* focus;
  };
  for (const Case& c : {Case{"the button is still there", false, false, L"Ask"},
                        Case{"the handler disabled the button", true, false, L"Edit"},
                        Case{"the handler showed the other page", false, true, L"EditTwo"}}) {
    SCOPED_TRACE(c.what);
    testing::FakeServices services;
    Paged form(services);
    form.Show();
    testing::Settle();
    auto& pages = form.Get<PageControl>(L"Pages");
    form[L"Ask"].OnClick = [&] {
      if (c.disable) form[L"Ask"].SetEnabled(false);
      if (c.otherPage) pages.SetActivePage(form[L"Two"]);
      SetTimer(nullptr, 0, 50, EnterInBox);
      SystemServices().Message(form.hwnd(), L"text", MsgKind::Information, MsgButtons::Ok);
    };
    form.FocusControl(form[L"Ask"]);
    testing::Press({VK_SPACE});
    testing::Settle();
    EXPECT_EQ(GetActiveWindow(), form.hwnd());
    EXPECT_EQ(testing::Focused(), form[c.focus].hwnd());
    EXPECT_TRUE(IsChild(pages.ActivePage().hwnd(), testing::Focused()));
    EXPECT_FALSE(form.Get<CheckBox>(L"RadioTwo").Checked()) << "focus passed over a radio button checks it";
  }
}

TEST(WindowLayer, TabStopsAtTheCheckedRadioButtonAndChangesNoChoice) {
  testing::FakeServices services;
  Paged form(services);
  form.Show();
  testing::Settle();
  auto& a = form.Get<CheckBox>(L"RadioA");
  auto& b = form.Get<CheckBox>(L"RadioB");
  b.SetChecked(true);
  form.FocusControl(form[L"Check"]);
  testing::Press({VK_TAB});
  EXPECT_EQ(testing::Focused(), b.hwnd());
  testing::Press({VK_TAB});
  EXPECT_NE(testing::Focused(), a.hwnd());
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  // The arrow keys move the choice within the group, and Tab then stops at the new one.
  form.FocusControl(b);
  testing::Press({VK_LEFT});
  EXPECT_TRUE(a.Checked());
  EXPECT_FALSE(b.Checked());
  form.FocusControl(form[L"Check"]);
  testing::Press({VK_TAB});
  EXPECT_EQ(testing::Focused(), a.hwnd());
}

TEST(WindowLayer, FocusComesBackWithTheCaretWhereItWas) {
  testing::FakeServices services;
  Paged form(services);
  form.Show();
  testing::Settle();
  Control& edit = form[L"Spin"];
  edit.OnChange = [&] {
    if (edit.Caption() != L"12") return;
    SetTimer(nullptr, 0, 50, EnterInBox);
    SystemServices().Message(form.hwnd(), L"text", MsgKind::Warning, MsgButtons::Ok);
  };
  form.FocusControl(edit);
  testing::Press({'1'});
  testing::Press({'2'});
  testing::Settle();
  testing::Press({'3'});
  EXPECT_EQ(edit.Caption(), L"123") << "the text was selected again and typed over";
}

}  // namespace
}  // namespace kestrune::ui
