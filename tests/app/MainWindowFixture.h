#pragma once
// A main window over a temporary install folder, with its message boxes answered by the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "FakeServices.h"
#include "TestFiles.h"
#include "frmProfile.h"

namespace kestrune::testing {

// The font a control draws its text with.
inline LOGFONTW ControlLogFont(const ui::Control& c) {
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(c.hwnd(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf;
}

class MainWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    ui::PumpMessages();
    dir = testfiles::MakeTempFolder(L"main");
  }
  void TearDown() override {
    win.reset();
    ui::PumpMessages();
    testfiles::RemoveFolder(dir);
  }

  void Write(const wchar_t* name, const std::string& bytes) { testfiles::WriteBytes(dir + name, bytes); }
  std::string Read(const wchar_t* name) const { return testfiles::ReadBytes(dir + name); }

  // Creates the window (FormCreate runs) and, unless told otherwise, shows it (FormShow runs).
  TfrmProfile& Open(bool show = true) {
    win = std::make_unique<TfrmProfile>(services, dir + L"kestrune.exe");
    win->CreateAll();
    if (show) {
      win->Show();
      ui::PumpMessages();
    }
    return *win;
  }

  // Clicks a button as the user does.
  void Click(const wchar_t* name) {
    ui::Control& c = (*win)[name];
    SendMessageW(c.hwnd(), BM_CLICK, 0, 0);
    ui::PumpMessages();
  }
  // Chooses a menu item as the user does.
  void ChooseMenu(const wchar_t* name) {
    SendMessageW(win->hwnd(), WM_COMMAND, MAKEWPARAM(win->Menu(name).id, 0), 0);
    ui::PumpMessages();
  }
  bool IsOpen() const { return win && !win->Closed(); }

  FakeServices services;
  std::wstring dir;
  std::unique_ptr<TfrmProfile> win;
};

}  // namespace kestrune::testing
