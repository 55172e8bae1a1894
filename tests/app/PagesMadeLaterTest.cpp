// The program opens its window with the controls of the page it shows first and makes the other
// pages' controls right after the first paint, or when a page is shown before that. Whatever the
// page it opens on, the window it ends with is the one made whole at once.
#include <sstream>

#include "toolbar/ToolbarFixture.h"

namespace kestrune::testing {
namespace {

class PagesMadeLaterTest : public ToolbarTest {
 public:
  // Opens the window as the program does: the first page, then, once shown, the others.
  TfrmProfile& OpenFirstPageFirst() {
    win = std::make_unique<TfrmProfile>(services, dir + L"kestrune.exe");
    win->CreateAll(true);
    win->Show();
    return *win;
  }

  // What a user meets of every control: its place in the Tab order, id, style, text, state, hint,
  // font and, for the button lists, their items.
  std::wstring Seen() const {
    std::wostringstream out;
    TfrmProfile& w = *win;
    for (HWND parent : {w.hwnd(), w[L"tabProfiles"].hwnd(), w[L"tabCustom"].hwnd(), w[L"tabButtons"].hwnd()}) {
      out << L"[children]";
      for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out << L' ' << GetDlgCtrlID(h);
      out << L'\n';
    }
    for (const ui::ControlLayout& row : ProfileFormLayout().controls) {
      const ui::Control& c = w[row.name];
      const LONG style = GetWindowLongW(c.hwnd(), GWL_STYLE) & (WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_DISABLED);
      out << row.name << L' ' << GetDlgCtrlID(c.hwnd()) << L' ' << style << L" \"" << c.Caption() << L"\" "
          << SendMessageW(c.hwnd(), BM_GETCHECK, 0, 0) << L" hint \"" << c.Hint() << L"\" "
          << ControlLogFont(c).lfWeight << L' ' << c.Top() << L'\n';
    }
    for (ui::ListView* list : {&w.ListView1(), &w.ListView2()}) {
      out << list->name() << L':';
      for (int col = 0; col < 3; ++col) out << L" [" << list->ColumnTitle(col) << L']';
      for (int i = 0; i < list->Count(); ++i) out << L' ' << list->Text(i, 1) << L'/' << list->Text(i, 2);
      out << L'\n';
    }
    return out.str();
  }
};

TEST_F(PagesMadeLaterTest, EveryFirstPageEndsAsTheWindowMadeWhole) {
  // A language file, so that the later pages' texts come from it too.
  Write(L"Vazozur.ini", "[Tabs]\r\n0018=Werkzeugleiste\r\n[Hints]\r\n0059=Titel des Fensters\r\n");
  const struct {
    const char* stored;          // Active Tab in Profiles.ini
    const wchar_t* shown;        // the page the window opens on
    const wchar_t* made;         // a control that the first page has
    const wchar_t* notYet;       // one that waits
  } cases[] = {
      {"tabProfiles", L"tabProfiles", L"RdCopyEssential", L"EditTitle"},
      {"tabCustom", L"tabCustom", L"EditTitle", L"ListView1"},
      // The Toolbar tab loads from what the Customize tab's load finds: both come first.
      {"tabButtons", L"tabButtons", L"EditTitle", L"RdCopyEssential"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Write(L"Profiles.ini", std::string("[General]\r\nUpdated=6\r\nActive Tab=") + c.stored +
                               "\r\n[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n");
    Open();
    const std::wstring whole = Seen();
    win.reset();
    ui::PumpMessages();

    TfrmProfile& w = OpenFirstPageFirst();
    EXPECT_EQ(w.PageControl1().ActivePage().name(), c.shown);
    EXPECT_TRUE(w.Has(c.made));
    EXPECT_FALSE(w.Has(c.notYet));
    w.BuildPagesLater();
    ui::PumpMessages();
    ASSERT_TRUE(w.Has(c.notYet));
    EXPECT_EQ(Seen(), whole);
    EXPECT_TRUE(services.shown.empty());
    win.reset();
    ui::PumpMessages();
  }
}

TEST_F(PagesMadeLaterTest, APageShownBeforeItsTurnIsMadeAndLoaded) {
  Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n");
  // The same page switches in the window made whole (a switch sets the radio buttons' Tab stops).
  Open().PageControl1().SetActivePage((*win)[L"tabButtons"]);
  win->PageControl1().SetActivePage((*win)[L"tabProfiles"]);
  const std::wstring whole = Seen();
  win.reset();
  ui::PumpMessages();

  TfrmProfile& w = OpenFirstPageFirst();
  ASSERT_FALSE(w.Has(L"ListView1"));
  // Before the message that makes the other pages comes, as with a tab clicked at once.
  w.PageControl1().SetActivePage(w[L"tabButtons"]);
  ASSERT_TRUE(w.Has(L"ListView1"));
  EXPECT_TRUE(IsWindowVisible(w.ListView1().hwnd()));
  ui::PumpMessages();
  EXPECT_GT(w.ListView1().Count(), 0);  // loaded once the message has come
  w.PageControl1().SetActivePage(w[L"tabProfiles"]);
  EXPECT_EQ(Seen(), whole);
}

}  // namespace
}  // namespace kestrune::testing
