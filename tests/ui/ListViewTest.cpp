// The list view and the up-down of the window layer on their own: items, exact find, the
// locale-aware sort that keeps the selection, and the events they raise.
#include <gtest/gtest.h>
#include <windows.h>

#include "FakeServices.h"
#include "ui/Form.h"

namespace kestrune::ui {
namespace {

class ListProbe : public Form {
 public:
  explicit ListProbe(Services& s) : Form(s) {
    static const FormLayout layout{L"ListProbe", 300, 200, kFixedSingleWithMinimize,
                                   {{Kind::ListView, L"List", nullptr, 8, 8, 200, 150},
                                    {Kind::UpDown, L"Arrows", nullptr, 220, 8, 20, 40}},
                                   {}};
    Create(layout, nullptr, true);
    List().AddColumn(L"Caption", 60);
    List().AddColumn(L"Text", 100);
  }
  ListView& List() const { return Get<ListView>(L"List"); }
};

std::vector<std::wstring> Captions(const ListView& list) {
  std::vector<std::wstring> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Text(i, 0));
  return out;
}

TEST(ListView, ItemsFindAndSort) {
  testing::FakeServices services;
  ListProbe form(services);
  ListView& list = form.List();
  for (const wchar_t* caption : {L"b", L"B", L"a", L"A", L"100", L"10", L"99", L"09"})
    list.Add({caption, std::wstring(caption) + L"!"});
  EXPECT_EQ(list.Count(), 8);
  EXPECT_EQ(list.Text(2, 1), L"a!");
  EXPECT_EQ(list.FindCaption(L"A"), 3) << "case counts";
  EXPECT_EQ(list.FindCaption(L"c"), -1);
  EXPECT_EQ(list.Selected(), -1);

  list.Select(0);  // "b"
  list.SortByCaption();
  // The user's collation: numbers first, in numeric order, then letters with lower case before upper
  // case, unlike the code order A B a b.
  EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"09", L"10", L"99", L"100", L"a", L"A", L"b", L"B"}));
  EXPECT_EQ(list.Text(list.Selected(), 0), L"b");
  EXPECT_EQ(list.Text(list.Selected(), 1), L"b!") << "sub-items travel with their item";

  list.SetText(1, 0, L"x");
  list.Delete(0);
  EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"x", L"99", L"100", L"a", L"A", L"b", L"B"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Text(0, 0), L"");
}

// A batch holds the list's drawing back, nested batches until the outermost ends, and the list
// draws again afterwards: a change then invalidates it as before.
TEST(ListView, BatchesHoldTheDrawingBackUntilTheOutermostEnds) {
  testing::FakeServices services;
  ListProbe form(services);
  form.Show();
  PumpMessages();
  ListView& list = form.List();
  auto addInvalidates = [&] {
    ValidateRect(list.hwnd(), nullptr);
    list.Add({std::to_wstring(list.Count()), L"text"});
    return GetUpdateRect(list.hwnd(), nullptr, FALSE) != FALSE;
  };
  ASSERT_TRUE(addInvalidates()) << "a shown list draws a new row";
  {
    ListView::Batch outer(list);
    EXPECT_FALSE(addInvalidates());
    { ListView::Batch inner(list); }
    EXPECT_FALSE(addInvalidates()) << "the inner batch leaves the drawing to the outer one";
  }
  EXPECT_TRUE(GetUpdateRect(list.hwnd(), nullptr, FALSE)) << "drawn once the batch ends";
  EXPECT_TRUE(addInvalidates());
  EXPECT_EQ(list.Count(), 4);
  list.SortByCaption();  // a batch of its own
  EXPECT_TRUE(addInvalidates());
}

TEST(ListView, LongTextsComeBackWhole) {
  testing::FakeServices services;
  ListProbe form(services);
  const std::wstring longText(700, L'x');
  form.List().Add({L"00", longText});
  EXPECT_EQ(form.List().Text(0, 1), longText);
}

TEST(ListView, ClicksAndKeyboardSelectionRaiseOnClick) {
  testing::FakeServices services;
  ListProbe form(services);
  form.Show();
  PumpMessages();
  ListView& list = form.List();
  for (const wchar_t* caption : {L"00", L"01", L"02"}) list.Add({caption, L""});
  std::vector<int> seen;
  list.OnClick = [&] { seen.push_back(list.Selected()); };

  SetFocus(list.hwnd());
  SendMessageW(list.hwnd(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list.hwnd(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list.hwnd(), WM_KEYDOWN, VK_END, 0);
  SendMessageW(list.hwnd(), WM_KEYDOWN, VK_END, 0);  // already there: no event
  list.Select(0);                                    // the program's own choice: no event
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

  seen.clear();
  RECT item{};
  item.left = LVIR_BOUNDS;
  SendMessageW(list.hwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  const LPARAM at = MAKELPARAM(item.left + 20, (item.top + item.bottom) / 2);
  PostMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);  // the list waits for it while it tells a click from a drag
  SendMessageW(list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PumpMessages();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 1);
}

TEST(UpDown, ArrowsAndKeysRaiseTheirOwnEvents) {
  testing::FakeServices services;
  ListProbe form(services);
  form.Show();
  PumpMessages();
  auto& arrows = form.Get<UpDown>(L"Arrows");
  std::wstring seen;
  arrows.OnUp = [&] { seen += L"u"; };
  arrows.OnDown = [&] { seen += L"d"; };
  RECT r;
  GetClientRect(arrows.hwnd(), &r);
  for (int y : {2, 2, static_cast<int>(r.bottom) - 3}) {
    SendMessageW(arrows.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, y));
    SendMessageW(arrows.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, y));
  }
  SetFocus(arrows.hwnd());
  SendMessageW(arrows.hwnd(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(arrows.hwnd(), WM_KEYDOWN, VK_UP, 0);
  SendMessageW(arrows.hwnd(), WM_KEYDOWN, VK_LEFT, 0);
  PumpMessages();
  EXPECT_EQ(seen, L"uuddu");
  // Many steps the same way never run out of range.
  seen.clear();
  for (int i = 0; i < 120; ++i) SendMessageW(arrows.hwnd(), WM_KEYDOWN, VK_UP, 0);
  for (int i = 0; i < 120; ++i) {
    SendMessageW(arrows.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, 2));
    SendMessageW(arrows.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, 2));
  }
  EXPECT_EQ(seen, std::wstring(240, L'u'));
}

}  // namespace
}  // namespace kestrune::ui
