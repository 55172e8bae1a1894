// The check list of the window layer, used as a user does: the space bar and a click on an
// entry's box tick and untick it, and every change of a tick is reported.
#include <gtest/gtest.h>
#include <windows.h>

#include "FakeServices.h"
#include "ui/Form.h"

namespace kestrune::ui {
namespace {

class ListForm : public Form {
 public:
  explicit ListForm(Services& s) : Form(s) {
    static const FormLayout layout{L"ListForm", 240, 160, kFixedDialog,
                                   {{Kind::CheckList, L"List", nullptr, 8, 8, 200, 120}}, {}};
    Create(layout, nullptr, false);
  }
  CheckList& List() const { return Get<CheckList>(L"List"); }
};

TEST(CheckList, TicksByKeyAndClickAndReportsThem) {
  testing::FakeServices services;
  ListForm form(services);
  form.Show();
  PumpMessages();
  CheckList& list = form.List();
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  const std::wstring longName(600, L'x');  // longer than a first read buffer
  for (const std::wstring& name : {std::wstring(L"Alpha"), std::wstring(L"Beta"), longName}) list.Add(name);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0), L"Alpha");
  EXPECT_EQ(list.Item(2), longName);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(list.Checked(i)) << "new entries start unticked";
  changes = 0;
  list.SetChecked(1, true);
  EXPECT_TRUE(list.Checked(1));
  EXPECT_FALSE(list.Checked(0));
  EXPECT_EQ(changes, 1);

  // The space bar on the focused entry.
  SetFocus(list.hwnd());
  list.SetCurrent(0);
  SendMessageW(list.hwnd(), WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(list.hwnd(), WM_KEYUP, VK_SPACE, 0);
  PumpMessages();
  EXPECT_TRUE(list.Checked(0)) << "space ticks";

  // A click on the box of the second entry.
  RECT box{};
  box.left = LVIR_BOUNDS;
  SendMessageW(list.hwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&box));
  const LPARAM at = MAKELPARAM(box.left + 8, (box.top + box.bottom) / 2);
  SendMessageW(list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);
  PumpMessages();
  EXPECT_FALSE(list.Checked(1)) << "a click on the box unticks";
  EXPECT_GE(changes, 3);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace kestrune::ui
