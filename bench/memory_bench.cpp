// Peak memory of kestrune.exe after it has created ten profiles, driven through its window as a user
// does, against the peak of the minimal window program of the start-up benchmark.
//   xvfb-run -a scripts/wine-run.sh build/win/memory_bench.exe     (after a build of build/win)
#include <windows.h>

#include <psapi.h>
#include <shlobj.h>

#include <cstdio>

#include "e2e/Driver.h"

namespace {

using namespace kestrune::e2e;

// Both figures stay 0 when the process could not be started or queried, so a zero means "not
// measured".
struct Peak {
  double workingSet = 0, committed = 0;  // MB
};

// The system keeps these peaks as high-water marks over the process's whole life, so a later
// reading is never below an earlier one. A peak of 52,428,800 bytes comes out as 50.0.
Peak PeakOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  Peak p;
  if (K32GetProcessMemoryInfo(process, &pmc, sizeof pmc)) {
    p.workingSet = static_cast<double>(pmc.PeakWorkingSetSize) / (1 << 20);
    p.committed = static_cast<double>(pmc.PeakPagefileUsage) / (1 << 20);
  }
  return p;
}

// The reference: started, shown, measured, closed.
Peak ReferencePeak(const std::wstring& exe) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into its command line, hence a modifiable string; the quotes keep a
  // path with spaces in one piece.
  std::wstring cmd = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return {};
  HWND w = WaitFor([&]() -> HWND {
    std::vector<HWND> tops = TopWindows(pi.dwProcessId);
    return tops.empty() ? nullptr : tops.front();
  }, 20000);
  if (w) Settle(w);
  // Read while the process still runs, even if no window came up within the 20 seconds.
  const Peak p = PeakOf(pi.hProcess);
  if (w) PostMessageW(w, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 0);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return p;
}

}  // namespace

int wmain() {
  Session s(L"memory");
  if (!s.laidOut || !s.Start()) {
    std::fprintf(stderr, "kestrune.exe did not start\n");
    return 1;
  }
  const Peak atStart = PeakOf(s.pi.hProcess);
  Chord(VK_MENU, 'P');
  Settle(s.main);
  HWND combo = Control(s.main, L"ComboBox", L"");
  int made = 0;
  for (int i = 1; i <= 10; ++i) {
    const std::wstring name = L"Memory " + std::to_wstring(i);
    MouseClick(Control(combo, L"Edit", L""));
    // Typing then replaces the previous round's name; without it the second round would add to
    // "Memory 1".
    SelectAll();
    Type(name);
    Settle(s.main);
    MouseClick(Shown(s.main, L"Button", L"Apply"));
    Box box = WaitBox(s.pid(), L"Information");
    if (box.hwnd && Answer(box, L"OK")) ++made;
    // A box that is destroyed or merely hidden counts as gone; s.main is returned just as a
    // non-null "done".
    WaitFor([&]() -> HWND { return IsWindow(box.hwnd) && IsWindowVisible(box.hwnd) ? nullptr : s.main; });
    Settle(s.main);
    DeleteFileW((DesktopFolder() + L"\\" + name + L".lnk").c_str());
  }
  // Taken before Stop, while the session's process is still there to query.
  const Peak after = PeakOf(s.pi.hProcess);
  s.Stop();

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring build = self;
  // Keeps the trailing backslash: "C:\b\memory_bench.exe" becomes "C:\b\".
  build.resize(build.rfind(L'\\') + 1);
  const Peak reference = ReferencePeak(build + L"startup_reference.exe");

  std::printf("profiles created: %d of 10\n", made);
  std::printf("kestrune.exe peak working set: %.1f MB at start, %.1f MB after ten profiles (committed %.1f MB)\n",
              atStart.workingSet, after.workingSet, after.committed);
  std::printf("startup_reference.exe peak working set: %.1f MB (committed %.1f MB)\n", reference.workingSet,
              reference.committed);
  // No ratio without a measured reference, which would divide by zero.
  if (reference.workingSet > 0)
    std::printf("ratio peak working set after ten profiles / reference: %.2f\n", after.workingSet / reference.workingSet);
  return made == 10 ? 0 : 1;
}
