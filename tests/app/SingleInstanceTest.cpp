// Two real copies of the program: the second finds the first, raises it and ends.
#include <gtest/gtest.h>
#include <windows.h>

#include "TestFiles.h"
#include "platform/Desktop.h"

namespace {

using namespace kestrune;

// The caller owns both handles in the returned structure and must close them. CreateProcessW may
// write into its command line, so it gets a local, writable string, and the quotes keep a path
// with spaces one argument.
PROCESS_INFORMATION Start(const std::wstring& exe, const std::wstring& folder) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring cmd = L"\"" + exe + L"\"";
  EXPECT_TRUE(CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
  return pi;
}

// Looks every 50 ms until `ms` is used up. A window with the title counts only if process `pid`
// owns it, so another running copy is not taken for the one just started.
HWND WaitForWindow(const wchar_t* title, DWORD pid, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    HWND h = desktop::FindTopWindow(title);
    DWORD owner = 0;
    if (h) GetWindowThreadProcessId(h, &owner);
    if (h && owner == pid) return h;
    Sleep(50);
  }
  return nullptr;
}

// A minimized window still counts as visible here. The callback's FALSE ends the enumeration at
// the first match.
HWND MainWindowOf(DWORD pid) {
  struct Find { DWORD pid; HWND found; } f{pid, nullptr};
  EnumWindows([](HWND h, LPARAM lp) -> BOOL {
    auto* f = reinterpret_cast<Find*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    wchar_t cls[64];
    GetClassNameW(h, cls, 64);
    if (owner == f->pid && IsWindowVisible(h) && std::wstring(cls) == L"KestruneForm") {
      f->found = h;
      return FALSE;
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

TEST(SingleInstance, SecondStartRaisesTheFirstAndEnds) {
  const std::wstring dir = testfiles::MakeTempFolder(L"instance");
  const std::wstring exe = dir + L"kestrune.exe";
  ASSERT_TRUE(CopyFileW((desktop::FolderOf(desktop::ProgramPath()) + L"kestrune.exe").c_str(), exe.c_str(), FALSE));

  PROCESS_INFORMATION first = Start(exe, dir);
  ASSERT_NE(WaitForWindow(L"Kestrune", first.dwProcessId, 15000), nullptr);
  HWND main = nullptr;
  for (int i = 0; i < 100 && !main; ++i, Sleep(50)) main = MainWindowOf(first.dwProcessId);
  ASSERT_NE(main, nullptr);
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));

  PROCESS_INFORMATION second = Start(exe, dir);
  EXPECT_EQ(WaitForSingleObject(second.hProcess, 10000), WAIT_OBJECT_0) << "the second copy did not end";
  // Starts at 1, so a failed query cannot pass for a clean exit.
  DWORD code = 1;
  GetExitCodeProcess(second.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(MainWindowOf(second.dwProcessId), nullptr);
  Sleep(200);
  EXPECT_FALSE(IsIconic(main));
  EXPECT_EQ(GetForegroundWindow(), main);

  PostMessageW(main, WM_CLOSE, 0, 0);
  // The first copy has to be gone before its folder is removed, because Windows does not delete a
  // running program's file.
  EXPECT_EQ(WaitForSingleObject(first.hProcess, 10000), WAIT_OBJECT_0);
  for (HANDLE h : {first.hProcess, first.hThread, second.hProcess, second.hThread}) CloseHandle(h);
  testfiles::RemoveFolder(dir);
}

}  // namespace
