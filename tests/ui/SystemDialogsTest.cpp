// The real colour, folder and file dialogs, each opened once under the test's own hand: a timer
// finds the dialog of this thread, fills it in where needed and presses OK or Cancel.
#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <functional>

#include "TestFiles.h"
#include "ui/Services.h"

namespace kestrune::ui {
namespace {

// What the timer does to the dialog once it is up; the dialog's title is recorded.
std::function<void(HWND)> g_act;
std::wstring g_title;

HWND ThreadDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    wchar_t cls[16];
    GetClassNameW(h, cls, 16);
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Cancels a dialog that the answer did not close, so that a failure fails instead of hanging.
void CALLBACK Rescue(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND dialog = ThreadDialog()) {
    g_title = L"<still open>";
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
}
UINT_PTR g_rescue = 0;

void CALLBACK Answer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ThreadDialog();
  if (!dialog) return;
  KillTimer(nullptr, id);
  wchar_t title[128] = {};
  GetWindowTextW(dialog, title, 128);
  g_title = title;
  g_act(dialog);
  g_rescue = SetTimer(nullptr, 0, 5000, Rescue);
}

// Arms the timer, then opens the dialog.
template <class F>
bool Opened(std::function<void(HWND)> act, F open) {
  g_act = std::move(act);
  g_title.clear();
  SetTimer(nullptr, 0, 300, Answer);
  const bool result = open();
  if (g_rescue) KillTimer(nullptr, g_rescue);
  g_rescue = 0;
  EXPECT_NE(g_title, L"<still open>") << "the answer did not close the dialog";
  return result;
}

void Press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(SystemDialogs, ColourDialogStartsOnThePresetAndKeepsItWhenCancelled) {
  Services& s = SystemServices();
  COLORREF colour = RGB(7, 44, 3);
  EXPECT_TRUE(Opened([](HWND d) { Press(d, IDOK); }, [&] { return s.PickColor(nullptr, colour); }));
  EXPECT_FALSE(g_title.empty());
  EXPECT_EQ(colour, RGB(7, 44, 3)) << "OK without a change gives the preset back";
  colour = RGB(1, 2, 3);
  EXPECT_FALSE(Opened([](HWND d) { Press(d, IDCANCEL); }, [&] { return s.PickColor(nullptr, colour); }));
  EXPECT_EQ(colour, RGB(1, 2, 3));
}

TEST(SystemDialogs, FolderBrowserStartsInTheFieldsFolder) {
  Services& s = SystemServices();
  const std::wstring dir = testfiles::MakeTempFolder(L"pickfolder");
  CreateDirectoryW((dir + L"Mail").c_str(), nullptr);
  const std::wstring start = dir.substr(0, dir.size() - 1);  // as a field holds it, without the backslash
  std::wstring folder = start;
  // A name typed without a path is taken in the folder the dialog opened in.
  const bool picked = Opened(
      [](HWND d) {
        SetWindowTextW(GetDlgItem(d, edt1), L"Mail");
        Press(d, IDOK);
      },
      [&] { return s.PickFolder(nullptr, folder); });
  EXPECT_TRUE(picked);
  EXPECT_EQ(folder, dir + L"Mail");
  folder = start;
  EXPECT_FALSE(Opened([](HWND d) { Press(d, IDCANCEL); }, [&] { return s.PickFolder(nullptr, folder); }));
  EXPECT_EQ(folder, start);
  testfiles::RemoveFolder(dir);
}

TEST(SystemDialogs, FileDialogOffersAllFilesAndGivesTheFullPath) {
  Services& s = SystemServices();
  const std::wstring dir = testfiles::MakeTempFolder(L"pickfile");
  testfiles::WriteBytes(dir + L"first.gif", "x");
  testfiles::WriteBytes(dir + L"splash.any", "y");
  std::wstring file = dir + L"first.gif";
  const bool picked = Opened(
      [](HWND d) {
        // The name box is a combo box (cmb13) in newer templates, an edit (edt1) in older ones.
        HWND name = GetDlgItem(d, cmb13) ? GetDlgItem(d, cmb13) : GetDlgItem(d, edt1);
        SetWindowTextW(name, L"splash.any");
        Press(d, IDOK);
      },
      [&] { return s.PickFile(nullptr, file); });
  EXPECT_TRUE(picked);
  EXPECT_EQ(file, dir + L"splash.any") << "it started in the folder of the file the field named";
  file = dir + L"first.gif";
  EXPECT_FALSE(Opened([](HWND d) { Press(d, IDCANCEL); }, [&] { return s.PickFile(nullptr, file); }));
  EXPECT_EQ(file, dir + L"first.gif");
  testfiles::RemoveFolder(dir);
}

}  // namespace
}  // namespace kestrune::ui
