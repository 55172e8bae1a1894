// The new-button dialog: its frame, what it shows each time, and the two results.
#include "ToolbarFixture.h"

namespace kestrune::testing {
namespace {

// The language file is written before the window opens, so the captions checked are those loaded
// from it. The checks are queued before Add is clicked, because the click returns only after the
// modal dialog has closed.
TEST_F(ToolbarTest, DialogFrameAndTexts) {
  Write(L"Vazozur.ini",
        "[Buttons]\r\n0005=&Gut\r\n0007=&Lieber nicht\r\n[Forms]\r\n0022=Neuer Knopf\r\n[Strings]\r\n0116=Voll\r\n"
        "0117=Einfach\r\n[ButtonHints]\r\n0036=Nein\r\n0037=Ja\r\n[Button Names]\r\n0300=Neu\r\n");
  TfrmProfile& w = OpenOn(L"Opera");
  TfrmNewButton& d = *w.frmNewButton();
  const LONG style = GetWindowLongW(d.hwnd(), GWL_STYLE);
  // Without a system menu the caption bar has no close button.
  EXPECT_FALSE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT client;
  GetClientRect(d.hwnd(), &client);
  EXPECT_EQ(client.right, d.Scale(165));
  EXPECT_EQ(client.bottom, d.Scale(114));

  // What the dialog looks like while it is shown.
  bool seen = false;
  const auto look = [&] {
    seen = true;
    EXPECT_TRUE(IsWindowVisible(d.hwnd()));
    EXPECT_EQ(d.Caption(), L"Neuer Knopf");
    EXPECT_EQ(d[L"Button1"].Caption(), L"&Gut");
    EXPECT_EQ(d[L"Button2"].Caption(), L"&Lieber nicht");
    EXPECT_EQ(d[L"Button1"].Hint(), L"Ja");
    EXPECT_EQ(d[L"Button2"].Hint(), L"Nein");
    EXPECT_EQ(d[L"lblFull"].Caption(), L"Voll");
    EXPECT_EQ(d[L"lblSimple"].Caption(), L"Einfach");
    EXPECT_EQ(d.radFull().Caption(), L"");
    EXPECT_EQ(d.CmboButton().Items(), w.buttonNames);
    EXPECT_EQ(d.CmboButton().Text(), L"Neu");
    // The two low bits of a combo box style hold its type, and CBS_DROPDOWNLIST (3) contains the
    // bit of CBS_DROPDOWN (2). Comparing both bits tells the editable kind from the fixed list.
    EXPECT_EQ(GetWindowLongW(d.CmboButton().hwnd(), GWL_STYLE) & 3, CBS_DROPDOWN);
    EXPECT_EQ(d.Font().face, w.Font().face);
    EXPECT_EQ(d.Font().size, w.Font().size);
    // Centred over the main window.
    RECT main, self;
    GetWindowRect(w.hwnd(), &main);
    GetWindowRect(d.hwnd(), &self);
    // The sum of two opposite edges is twice the centre, so a difference of 2 allows centres one
    // pixel apart, as odd sizes give when halved.
    EXPECT_LE(std::abs((main.left + main.right) - (self.left + self.right)), 2);
    EXPECT_LE(std::abs((main.top + main.bottom) - (self.top + self.bottom)), 2);
    EXPECT_FALSE(IsWindowEnabled(w.hwnd()));
    // Closing the dialog ends the modal loop; without it the click on Add would not return. The
    // checks above are EXPECT, not ASSERT, so this line is reached even when one fails.
    d.Button2Click();
  };
  WhileShown(look);
  Click(L"btnAdd");
  EXPECT_TRUE(seen);
  EXPECT_FALSE(IsWindowVisible(d.hwnd()));
  EXPECT_TRUE(IsWindowEnabled(w.hwnd()));
}

// activeToolbar is both input and result: 1 preselects the full set, 0 and 2 the simple one, and
// afterwards it holds the set chosen, or 0 after Cancel.
TEST_F(ToolbarTest, DialogPreselectsTheLastListAndReturnsItsChoice) {
  struct Case {
    const char* what;
    int before;                  // activeToolbar when Add is pressed
    const wchar_t* text;         // typed into the combo box, nullptr: left as shown
    const wchar_t* button;
    bool fullPreselected;
    int after;
    const wchar_t* name;         // newButtonName afterwards
  };
  const Case cases[] = {
      {"nothing chosen yet: simple", 0, nullptr, L"Button1", false, 2, L"New"},
      {"the simple list", 2, nullptr, L"Button1", false, 2, L"New"},
      {"the full list", 1, nullptr, L"Button1", true, 1, L"New"},
      {"a typed name is returned as typed", 1, L"Not In The List", L"Button1", true, 1, L"Not In The List"},
      {"an empty text is returned", 2, L"", L"Button1", false, 2, L""},
      {"cancel keeps the name", 1, L"Home", L"Button2", true, 0, L"earlier"},
  };
  TfrmProfile& w = OpenOn(L"Opera");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same window and dialog serve all cases, so both fields are set afresh; otherwise a case
    // would start from the result of the one before.
    w.activeToolbar = c.before;
    w.newButtonName = L"earlier";
    TfrmNewButton& d = *w.frmNewButton();
    Add(c.text, nullptr, c.button);  // the set as preselected
    // The radio buttons keep their state after the dialog closes, so the preselection can be read
    // here, as the answer did not touch them.
    EXPECT_EQ(d.radFull().Checked(), c.fullPreselected);
    EXPECT_NE(d.radSimple().Checked(), c.fullPreselected);
    EXPECT_EQ(w.activeToolbar, c.after);
    EXPECT_EQ(w.newButtonName, c.name);
    EXPECT_EQ(d[L"Button1"].Caption(), L"OK");  // the main window's OK caption without a language file
    EXPECT_EQ(d[L"Button2"].Caption(), L"&Cancel");
  }
}

TEST_F(ToolbarTest, DialogRadioButtonsExcludeEachOtherAndLabelsChooseThem) {
  TfrmProfile& w = OpenOn(L"Opera");
  TfrmNewButton& d = *w.frmNewButton();
  WhileShown([&] {
    SendMessageW(d[L"lblFull"].hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(d[L"lblFull"].hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    // Checked while the dialog is still open, as closing it moves the focus away.
    EXPECT_EQ(GetFocus(), d.radFull().hwnd()) << "the focus follows the click on the label";
    SendMessageW(d[L"Button1"].hwnd(), BM_CLICK, 0, 0);
  });
  Click(L"btnAdd");
  EXPECT_EQ(w.activeToolbar, 1) << "a click on the label chooses its set, as on its radio button";
  EXPECT_FALSE(d.radSimple().Checked());
  AnswerDialog(nullptr, "simple", L"Button1");
  Click(L"btnAdd");
  EXPECT_EQ(w.activeToolbar, 2);
  AnswerDialog(nullptr, "full", L"Button1");
  Click(L"btnAdd");
  EXPECT_TRUE(d.radFull().Checked());
  EXPECT_FALSE(d.radSimple().Checked());
  EXPECT_EQ(w.activeToolbar, 1);
}

// The arrow keys move between the two sets and choose, as in any dialog; Enter confirms.
TEST_F(ToolbarTest, DialogArrowsChooseTheSet) {
  TfrmProfile& w = OpenOn(L"Opera");
  TfrmNewButton& d = *w.frmNewButton();
  // SendInput feeds the system's input queue, so the keys pass through the dialog's message loop,
  // where arrow and Enter handling takes place. A message sent straight to the control would skip
  // that.
  auto key = [](WORD vk) {
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
  };
  bool focused = false, full = false;
  w.activeToolbar = 2;
  WhileShown([&] {
    SetFocus(d.radSimple().hwnd());
    key(VK_UP);
    // The arrow key is handled only after this callback returns to the loop, so its effect is read
    // from a second timer. RunPendingCheck empties the slot before it runs a check, which lets a
    // check queue the next one.
    WhileShown([&] {
      focused = GetFocus() == d.radFull().hwnd();
      full = d.radFull().Checked() && !d.radSimple().Checked();
      key(VK_RETURN);
    });
  });
  Click(L"btnAdd");
  EXPECT_TRUE(focused);
  EXPECT_TRUE(full);
  EXPECT_EQ(w.activeToolbar, 1);
  EXPECT_FALSE(IsWindowVisible(d.hwnd()));
}

}  // namespace
}  // namespace kestrune::testing
