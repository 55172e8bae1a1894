#pragma once
// A browser install with a shared button file, named by the default install and by the profile
// Work, under a main window whose Toolbar tab the tests use as the user does.
#include "app/MainWindowFixture.h"
#include "toolbar/frmNewButton.h"

namespace kestrune::testing {

inline const char kShared[] =
    "[Info]\r\nName=Standard buttons\r\n\r\n"
    "[Main Button Bar]\r\n"
    "Button 0=0;1;10032;0\r\n"
    "Button 1=0;1;10031;2\r\n"
    "Button 2=1;0;10000;0\r\n"
    "Button 3=1;0;10001;3\r\n"
    "Button 4=1;0;10002;05\r\n"
    "\r\n[Other]\r\nKeep=this\r\n";

// Runs a check once the modal loop of the dialog shown next waits for input.
inline std::function<void()>& PendingCheck() {
  static std::function<void()> check;
  return check;
}
inline void CALLBACK RunPendingCheck(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  std::function<void()> check = std::move(PendingCheck());
  PendingCheck() = nullptr;
  if (check) check();
}
inline void WhileShown(std::function<void()> check) {
  PendingCheck() = std::move(check);
  SetTimer(nullptr, 0, 10, RunPendingCheck);
}

class ToolbarTest : public MainWindowTest {
 public:
  void SetUp() override {
    MainWindowTest::SetUp();
    CreateDirectoryW((dir + L"Buttons").c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles\\Work").c_str(), nullptr);
    Write(L"Buttons\\standard.ini", kShared);
    Write(L"Opera6.ini", SettingsNaming("standard.ini"));
    Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("standard.ini"));
    Write(L"Profiles\\Work\\button.dat", "1\r\n" + Narrow(dir) + "Buttons\\standard.ini\r\n");
    Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n");
  }

  static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
  std::string SettingsNaming(const std::string& buttonSet) const {
    return "[User Prefs]\r\nTitle=Opera\r\nButton Directory=" + Narrow(dir) + "Buttons\r\nButton Set=" + buttonSet +
           "\r\n";
  }

  // Opens the window on the Toolbar tab, with `name` chosen in the selector.
  TfrmProfile& OpenOn(const std::wstring& name) {
    TfrmProfile& w = Open();
    w.PageControl1().SetActivePage(w[L"tabButtons"]);
    Choose(name);
    return w;
  }
  // The user types or picks a name in the selector.
  void Choose(const std::wstring& name) {
    win->ComboName().SetText(name);
    win->ComboNameChange();
  }

  // Each item as "caption|name|space".
  static std::vector<std::wstring> Rows(const ui::ListView& list) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < list.Count(); ++i) rows.push_back(list.Text(i, 0) + L"|" + list.Text(i, 1) + L"|" + list.Text(i, 2));
    return rows;
  }
  // A mouse click on item `index` (-1: below the items).
  void ClickItem(ui::ListView& list, int index) {
    RECT r{};
    if (index >= 0) {
      r.left = LVIR_BOUNDS;
      SendMessageW(list.hwnd(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    } else {
      GetClientRect(list.hwnd(), &r);
      r.top = r.bottom - 6;
    }
    const LPARAM at = MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2);
    PostMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);  // the list waits for it to tell a click from a drag
    SendMessageW(list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ui::PumpMessages();
  }
  void Key(HWND window, WPARAM key) {
    SetFocus(window);
    SendMessageW(window, WM_KEYDOWN, key, 0);
    SendMessageW(window, WM_KEYUP, key, 0);
    ui::PumpMessages();
  }
  ui::SpinEdit& Space() const { return win->Get<ui::SpinEdit>(L"spnSpace"); }
  ui::UpDown& Arrows() const { return win->Get<ui::UpDown>(L"SpinButton1"); }

  // What the user does in the new-button dialog once Add has shown it: the text of the combo box
  // (nullptr: as shown), the set ("full", "simple" or nullptr: as preselected), and the button
  // that closes it.
  void AnswerDialog(const wchar_t* text, const char* set, const wchar_t* button) {
    TfrmNewButton* d = win->frmNewButton();
    std::wstring typed = text ? text : L"";
    const bool type = text != nullptr;
    std::string chosen = set ? set : "";
    std::wstring close = button;
    WhileShown([d, typed, type, chosen, close] {
      if (type) SetWindowTextW(d->CmboButton().hwnd(), typed.c_str());
      if (!chosen.empty()) SendMessageW(chosen == "full" ? d->radFull().hwnd() : d->radSimple().hwnd(), BM_CLICK, 0, 0);
      SendMessageW((*d)[close].hwnd(), BM_CLICK, 0, 0);
    });
  }
  void Add(const wchar_t* text, const char* set, const wchar_t* button = L"Button1") {
    AnswerDialog(text, set, button);
    Click(L"btnAdd");
  }
};
}  // namespace kestrune::testing
