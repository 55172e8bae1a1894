// The Toolbar tab with its real list views: the load, choosing, spacing, moving, removing and
// adding buttons, by mouse and keyboard.
#include <functional>

#include "ToolbarFixture.h"
#include "toolbar/ButtonFile.h"

namespace kestrune::testing {
namespace {

using RowList = std::vector<std::wstring>;

// The rows kShared gives: entries beginning 1;0 belong to the full set, those beginning 0;1 to the
// simple one. Numbers count from 00 within each set, so Button 2 is row 00 here. The space is read
// as a number, which turns the 05 of Button 4 into 5.
const RowList kFull = {L"00|New|0", L"01|Open|3", L"02|Save|5"};
const RowList kSimple = {L"00|Back|0", L"01|Forward|2"};

TEST_F(ToolbarTest, ListsAreReportViewsOfThreeColumns) {
  TfrmProfile& w = OpenOn(L"Opera");
  for (ui::ListView* list : {&w.ListView1(), &w.ListView2()}) {
    const LONG style = GetWindowLongW(list->hwnd(), GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
    EXPECT_FALSE(style & LVS_EDITLABELS);
    EXPECT_TRUE(SendMessageW(list->hwnd(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list->ColumnTitle(0), L"Number");
    EXPECT_EQ(list->ColumnTitle(1), L"Button Name");
    EXPECT_EQ(list->ColumnTitle(2), L"Space After");
    EXPECT_EQ(list->ColumnWidth(0), w.Scale(1));
    // Space After as wide as its title needs, the names the rest: the columns fill the list beside
    // a scroll bar and never scroll sideways.
    EXPECT_EQ(list->ColumnWidth(2), list->TitleWidth(2));
    RECT client;
    GetClientRect(list->hwnd(), &client);
    EXPECT_EQ(list->ColumnWidth(0) + list->ColumnWidth(1) + list->ColumnWidth(2),
              client.right - GetSystemMetrics(SM_CXVSCROLL));
  }
  EXPECT_EQ(Rows(w.ListView1()), kFull);
  EXPECT_EQ(Rows(w.ListView2()), kSimple);
  EXPECT_EQ(Space().Text(), L"0");
  EXPECT_EQ(Space().Min(), 0);
  EXPECT_EQ(Space().Max(), 99);
  EXPECT_EQ(SendMessageW(Space().hwnd(), EM_GETLIMITTEXT, 0, 0), 2);
  EXPECT_EQ(Arrows().Hint(), L"Move the button Up (Left) or Down (Right)");
  EXPECT_EQ(Space().Hint(), L"This controls the space after the selected button");
  EXPECT_EQ(w.buttons.activeToolbar, 0);
}

// The expected titles are read from the shipped language file, so a change of its wording does not
// break the test. The number column keeps its English title.
TEST_F(ToolbarTest, ColumnTitlesFollowTheLanguageFileButTheNumberColumn) {
  const std::wstring german = std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\lang\\Vazozur-de.ini";
  ASSERT_TRUE(CopyFileW(german.c_str(), (dir + L"Vazozur.ini").c_str(), FALSE));
  TfrmProfile& w = OpenOn(L"Opera");
  const IniFile translation(dir + L"Vazozur.ini");
  for (ui::ListView* list : {&w.ListView1(), &w.ListView2()}) {
    EXPECT_EQ(list->ColumnTitle(0), L"Number");
    EXPECT_EQ(list->ColumnTitle(1), translation.ReadString(L"Strings", L"0122", L"<missing>"));
    EXPECT_EQ(list->ColumnTitle(2), translation.ReadString(L"Strings", L"0123", L"<missing>"));
  }
  // Guards the checks above: if the translation equalled the built-in title, they would pass
  // without any translation having taken place.
  EXPECT_NE(w.ListView1().ColumnTitle(1), L"Button Name");
}

TEST_F(ToolbarTest, EachSelectionShowsItsOwnButtonFile) {
  Write(L"Buttons\\work.ini", "[Main Button Bar]\r\nButton 0=1;0;10227;1\r\n");
  Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("work.ini"));
  TfrmProfile& w = OpenOn(L"Work");
  EXPECT_EQ(Rows(w.ListView1()), RowList{L"00|Find|1"});
  EXPECT_TRUE(Rows(w.ListView2()).empty());
  Choose(L"Opera");
  EXPECT_EQ(Rows(w.ListView1()), kFull);
  // A name being typed has no settings file: nothing is shown, though the paths still name the
  // file of the selection before.
  Choose(L"Wor");
  EXPECT_TRUE(Rows(w.ListView1()).empty());
  EXPECT_TRUE(Rows(w.ListView2()).empty());
  EXPECT_EQ(w.buttons.set, L"standard.ini");
  // A settings file naming a button file that is not there.
  Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("gone.ini"));
  Choose(L"Work");
  EXPECT_TRUE(Rows(w.ListView1()).empty());
  EXPECT_TRUE(services.shown.empty());
}

TEST_F(ToolbarTest, ABadEntryStopsTheLoadWithTheErrorKeepingWhatCameBefore) {
  // The third field of Button 1 holds the letter O in place of a zero, so it cannot be read as a
  // number.
  Write(L"Buttons\\standard.ini", "[Main Button Bar]\r\nButton 0=1;0;10000;1\r\nButton 1=1;0;1O001;1\r\nButton 2=0;1;10001;1\r\n");
  TfrmProfile& w = Open(false);
  ASSERT_EQ(services.shown.size(), 1u);  // from the load while the window is made
  EXPECT_EQ(services.shown[0].text, L"'1O001' is not a valid integer value.");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  // The row gets its number before the entry's fields are read, so the bad entry leaves 01 with an
  // empty name and space. Button 2 is not reached, which leaves the simple set empty.
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|New|1", L"01||"}));
  EXPECT_TRUE(Rows(w.ListView2()).empty());
}

TEST_F(ToolbarTest, AClickChoosesTheListAndShowsTheSpaceAfter) {
  TfrmProfile& w = OpenOn(L"Opera");
  ClickItem(w.ListView1(), 2);
  EXPECT_EQ(w.buttons.activeToolbar, 1);
  EXPECT_EQ(Space().Text(), L"5");
  ClickItem(w.ListView2(), -1);  // below the items: the list is chosen, the spin keeps its text
  EXPECT_EQ(w.buttons.activeToolbar, 2);
  EXPECT_EQ(Space().Text(), L"5");
  EXPECT_EQ(Rows(w.ListView2()), kSimple);
  ClickItem(w.ListView2(), 1);
  EXPECT_EQ(Space().Text(), L"2");

  // Typing and stepping change the selected item of the chosen list only.
  SetWindowTextW(Space().hwnd(), L"12");
  EXPECT_EQ(w.ListView2().Text(1, 2), L"12");
  SendMessageW(Space().hwnd(), WM_KEYDOWN, VK_UP, 0);
  ui::PumpMessages();
  EXPECT_EQ(w.ListView2().Text(1, 2), L"13");
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|New|0", L"01|Open|3", L"02|Save|5"}));
  // Nothing is written before Apply: a new load brings the file's values back.
  Choose(L"Opera");
  EXPECT_EQ(Rows(w.ListView2()), kSimple);
}

TEST_F(ToolbarTest, ArrowKeysMoveTheSelectionAndChooseTheList) {
  TfrmProfile& w = OpenOn(L"Opera");
  Key(w.ListView1().hwnd(), VK_DOWN);  // nothing selected yet: the first item
  EXPECT_EQ(w.ListView1().Selected(), 0);
  EXPECT_EQ(w.buttons.activeToolbar, 1);
  Key(w.ListView1().hwnd(), VK_DOWN);
  EXPECT_EQ(w.ListView1().Selected(), 1);
  EXPECT_EQ(Space().Text(), L"3");
  Key(w.ListView1().hwnd(), VK_END);
  EXPECT_EQ(Space().Text(), L"5");
  Key(w.ListView2().hwnd(), VK_DOWN);
  EXPECT_EQ(w.buttons.activeToolbar, 2);
  EXPECT_EQ(Space().Text(), L"0");
}

TEST_F(ToolbarTest, UpAndDownMoveTheSelectedButtonWithinItsSet) {
  struct Case {
    const char* what;
    int chosen;     // buttons.activeToolbar after the click
    int selected;   // item selected in the full set, -1 none
    bool up;
    RowList full;      // the full set after the move
    int selectedAfter;
  };
  const Case cases[] = {
      {"down from the first", 1, 0, false, {L"00|Open|3", L"01|New|0", L"02|Save|5"}, 1},
      {"up from the last", 1, 2, true, {L"00|New|0", L"01|Save|5", L"02|Open|3"}, 1},
      {"up on 00 does nothing", 1, 0, true, kFull, 0},
      {"down on the last does nothing", 1, 2, false, kFull, 2},
      {"nothing selected", 1, -1, false, kFull, -1},
      {"the other list chosen", 2, 0, false, kFull, 0},
  };
  TfrmProfile& w = OpenOn(L"Opera");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(L"Opera");  // the file's order again
    ClickItem(c.chosen == 1 ? w.ListView1() : w.ListView2(), -1);
    w.ListView1().Select(c.selected);
    if (c.up) w.SpinButton1UpClick(); else w.SpinButton1DownClick();
    EXPECT_EQ(Rows(w.ListView1()), c.full);
    EXPECT_EQ(w.ListView1().Selected(), c.selectedAfter);
    EXPECT_EQ(Rows(w.ListView2()), kSimple);
  }
}

// From position 100 on the numbers have three digits, and as text "100" sorts before "99". The
// order must therefore come from the positions, not from comparing the captions.
TEST_F(ToolbarTest, MovesKeepTheOrderBeyondAHundredButtons) {
  std::string entries = "[Main Button Bar]\r\n";
  // All buttons have the same name, so the space tells them apart: 99 at position 99, 0 at 100 and
  // 1 at 101. The remainder keeps it within 0 to 99.
  for (int i = 0; i < 102; ++i) entries += "Button " + std::to_string(i) + "=1;0;10000;" + std::to_string(i % 100) + "\r\n";
  Write(L"Buttons\\standard.ini", entries);
  TfrmProfile& w = OpenOn(L"Opera");
  ClickItem(w.ListView1(), 0);
  w.ListView1().Select(100);
  // The button with space 0 goes from 100 up to 99, then back down to 100, then on to 101, where
  // it changes places with the one with space 1.
  w.SpinButton1UpClick();
  w.SpinButton1DownClick();
  w.SpinButton1DownClick();
  RowList rows = Rows(w.ListView1());
  ASSERT_EQ(rows.size(), 102u);
  EXPECT_EQ(rows[99], L"99|New|99");
  EXPECT_EQ(rows[100], L"100|New|1");
  EXPECT_EQ(rows[101], L"101|New|0");
  EXPECT_EQ(w.ListView1().Selected(), 101);
  // Every caption must still match its position, through the change from two digits to three.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].substr(0, rows[i].find(L'|')), toolbar::PositionNumber(i));
}

TEST_F(ToolbarTest, TheArrowsWorkByMouseAndByKeyboard) {
  TfrmProfile& w = OpenOn(L"Opera");
  ClickItem(w.ListView1(), 0);
  RECT r;
  GetClientRect(Arrows().hwnd(), &r);
  // The release follows at once, so one press makes one move.
  const auto press = [&](int y) {
    SendMessageW(Arrows().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, y));
    SendMessageW(Arrows().hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, y));
    ui::PumpMessages();
  };
  press(r.bottom - 3);  // the lower arrow
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|Open|3", L"01|New|0", L"02|Save|5"}));
  press(r.bottom - 3);
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|Open|3", L"01|Save|5", L"02|New|0"}));
  press(2);  // the upper arrow
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|Open|3", L"01|New|0", L"02|Save|5"}));
  // Needed for the Tab key to reach the arrows at all.
  EXPECT_TRUE(GetWindowLongW(Arrows().hwnd(), GWL_STYLE) & WS_TABSTOP);
  Key(Arrows().hwnd(), VK_UP);
  EXPECT_EQ(Rows(w.ListView1()), kFull);
  Key(Arrows().hwnd(), VK_DOWN);
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|Open|3", L"01|New|0", L"02|Save|5"}));
  // The selection stays on the moved button, so repeated presses carry the same one along.
  EXPECT_EQ(w.ListView1().Text(w.ListView1().Selected(), 1), L"New");
  // Asks the dialog keyboard handling to leave the arrow keys to this control and not move the
  // focus with them. Key sends its messages straight to the window, so the presses above would
  // work without this and it is checked apart.
  EXPECT_EQ(SendMessageW(Arrows().hwnd(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(ToolbarTest, RemoveTakesTheSelectedButtonOfTheChosenList) {
  TfrmProfile& w = OpenOn(L"Opera");
  Click(L"btnRemove");  // no list chosen yet
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"You did not select anything to remove.");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Warning);
  EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::Ok);

  services.shown.clear();
  ClickItem(w.ListView1(), -1);
  Click(L"btnRemove");  // a list but no item
  EXPECT_TRUE(services.shown.empty());
  EXPECT_EQ(Rows(w.ListView1()), kFull);

  // After each removal the row that took its place, else the new last one, is chosen and its
  // space shown; an emptied list shows none.
  struct Step {
    ui::ListView* list;
    int click;  // -1: no click, Remove again
    RowList rows;
    int selected;
    const wchar_t* space;
  };
  const Step steps[] = {
      {&w.ListView1(), 0, {L"00|Open|3", L"01|Save|5"}, 0, L"3"},
      {&w.ListView1(), -1, {L"00|Save|5"}, 0, L"5"},
      {&w.ListView2(), 1, {L"00|Back|0"}, 0, L"0"},
      {&w.ListView2(), -1, {}, -1, L"0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(&s - steps);
    if (s.click >= 0) ClickItem(*s.list, s.click);
    Click(L"btnRemove");
    EXPECT_EQ(Rows(*s.list), s.rows);
    EXPECT_EQ(s.list->Selected(), s.selected);
    EXPECT_EQ(Space().Text(), s.space);
  }
  EXPECT_EQ(Rows(w.ListView1()), RowList{L"00|Save|5"});
  EXPECT_TRUE(services.shown.empty());
}

// The space shown after a removal is that of the chosen row, and a change of it goes there.
TEST_F(ToolbarTest, SpaceAfterARemovalChangesTheRowThatIsShown) {
  TfrmProfile& w = OpenOn(L"Opera");
  ClickItem(w.ListView1(), 1);
  Click(L"btnRemove");
  ASSERT_EQ(Space().Text(), L"5");
  SetWindowTextW(Space().hwnd(), L"9");
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|New|0", L"01|Save|9"}));
  Click(L"btnRemove");  // the last row: the one before it is chosen
  EXPECT_EQ(Rows(w.ListView1()), RowList{L"00|New|0"});
  SetWindowTextW(Space().hwnd(), L"4");
  EXPECT_EQ(Rows(w.ListView1()), RowList{L"00|New|4"});
  EXPECT_EQ(Rows(w.ListView2()), kSimple);
}

TEST_F(ToolbarTest, AddPutsTheDialogsChoiceAtTheEndOfItsSet) {
  TfrmProfile& w = OpenOn(L"Opera");
  Add(nullptr, "full");  // the first name, "New", is on the full set already
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"I cannot add this button as it is already on this toolbar");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Warning);
  EXPECT_EQ(Rows(w.ListView1()), kFull);

  services.shown.clear();
  Add(L"Back", "full");  // only the simple set holds it
  EXPECT_TRUE(services.shown.empty());
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|New|0", L"01|Open|3", L"02|Save|5", L"03|Back|3"}));
  EXPECT_EQ(w.ListView1().Selected(), -1);
  EXPECT_EQ(w.buttons.activeToolbar, 1);

  Add(L"back", "simple");  // names compare exactly
  EXPECT_EQ(Rows(w.ListView2()), (RowList{L"00|Back|0", L"01|Forward|2", L"02|back|3"}));
  EXPECT_EQ(w.buttons.activeToolbar, 2);
  EXPECT_TRUE(services.shown.empty());

  // Cancel adds nothing, and Remove then asks for a list again.
  Add(L"Home", "full", L"Button2");
  EXPECT_EQ(w.buttons.activeToolbar, 0);
  EXPECT_EQ(w.buttons.newButtonName, L"back");
  EXPECT_EQ(Rows(w.ListView1()).size(), 4u);
  EXPECT_EQ(Rows(w.ListView2()).size(), 3u);
  Click(L"btnRemove");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"You did not select anything to remove.");
}

// Esc in the dialog is its Cancel, and so is the keyboard's close command; Enter is its OK.
TEST_F(ToolbarTest, TheDialogClosedWithoutItsButtonsCancels) {
  TfrmProfile& w = OpenOn(L"Opera");
  TfrmNewButton& d = *w.frmNewButton();
  struct Case {
    const char* what;
    std::function<void()> close;
    int after;
  };
  const Case cases[] = {
      {"Esc", [&] {
         PostMessageW(d.CmboButton().EditWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
         PostMessageW(d.CmboButton().EditWindow(), WM_KEYUP, VK_ESCAPE, 0);
       }, 0},
      {"the close command", [&] { SendMessageW(d.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
      {"Enter", [&] {
         SetWindowTextW(d.CmboButton().hwnd(), L"Not Listed Yet");
         PostMessageW(d.CmboButton().EditWindow(), WM_KEYDOWN, VK_RETURN, 0);
         PostMessageW(d.CmboButton().EditWindow(), WM_KEYUP, VK_RETURN, 0);
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickItem(w.ListView1(), 0);
    const size_t rows = Rows(w.ListView1()).size();
    bool shown = false;
    WhileShown([&] {
      shown = IsWindowVisible(d.hwnd()) != 0;
      c.close();
    });
    Click(L"btnAdd");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(IsWindowVisible(d.hwnd()));
    EXPECT_EQ(w.buttons.activeToolbar, c.after);
    EXPECT_EQ(Rows(w.ListView1()).size(), rows + (c.after ? 1 : 0));
  }
}

// The file stores a button's number but not its name. A name without a number of its own is
// written as 13000, and the reload after Apply shows that number as "Special".
TEST_F(ToolbarTest, AFreelyTypedNameShowsUntilApplyThenSpecial) {
  TfrmProfile& w = OpenOn(L"Work");
  Add(L"My Button", "simple");
  EXPECT_EQ(Rows(w.ListView2()), (RowList{L"00|Back|0", L"01|Forward|2", L"02|My Button|3"}));
  Click(L"btnApplyBtns");
  EXPECT_EQ(Rows(w.ListView2()), (RowList{L"00|Back|0", L"01|Forward|2", L"02|Special|3"}));
  // Third in the simple set, after Back and Forward, hence Button 2 with 0;1 and the space of 3.
  // Work was on the shared file, so the entry lands in its new copy.
  EXPECT_EQ(IniFile(dir + L"Buttons\\Work_buttons.ini").ReadString(L"Main Button Bar", L"Button 2", L""), L"0;1;13000;3");
}

}  // namespace
}  // namespace kestrune::testing
