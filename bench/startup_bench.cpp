// Start-up time of a window program: from its start until its window is on the screen, drawn, and
// answers a message. Both programs draw their window before they enter their message loop (ShowWindow
// then UpdateWindow, as the classic minimal program does), so a window that answers has been painted.
// Starts the program and the reference by turns, each in its own folder, and prints both medians
// and their ratio (target: at most 1.2); then the time until each first waits for input, when
// the program has also made its other pages.
//   bench/startup.sh [runs]   (builds, lays out a demo install and runs this under Wine and Xvfb)
//   startup_bench.exe <program.exe> <reference.exe> [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Milliseconds() {
  static LARGE_INTEGER freq = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

struct Search {
  DWORD pid;
  HWND found;
};

// A visible top-level window of the process, not a tool window or a message box.
HWND ShownWindowOf(DWORD pid) {
  Search s{pid, nullptr};
  EnumWindows([](HWND h, LPARAM lp) -> BOOL {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner != s->pid || !IsWindowVisible(h) || (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) return TRUE;
    // A message box (an error at start) is not the program's window.
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0) return TRUE;
    s->found = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

struct Times {
  double answered = -1;  // the window shown and answering; negative on failure
  double idle = -1;      // the first wait for input after that
};

Times TimeStart(const std::wstring& exe) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring cmd = L"\"" + exe + L"\"";
  const std::wstring folder = FolderOf(exe);
  const double start = Milliseconds();
  Times took;
  if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return took;
  HWND window = nullptr;
  while (Milliseconds() - start < 30000) {
    window = ShownWindowOf(pi.dwProcessId);
    DWORD_PTR answer = 0;
    if (window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer)) {
      took.answered = Milliseconds() - start;
      if (WaitForInputIdle(pi.hProcess, 10000) == 0) took.idle = Milliseconds() - start;
      break;
    }
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(1);
  }
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 10000);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return took;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench <program.exe> <reference.exe> [runs]\n");
    return 2;
  }
  const std::wstring program = argv[1], reference = argv[2];
  const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 15;
  // One start of each first, unmeasured: the first start of a program also loads the system's files.
  TimeStart(program);
  TimeStart(reference);
  std::vector<double> mine, theirs, mineIdle, theirsIdle;
  for (int i = 0; i < runs; ++i) {
    // By turns, each going first every other time, so that neither gains from what the other loaded.
    const bool programFirst = i % 2 == 0;
    Times a = TimeStart(programFirst ? program : reference);
    Times b = TimeStart(programFirst ? reference : program);
    if (!programFirst) std::swap(a, b);
    if (a.answered < 0 || b.answered < 0 || a.idle < 0 || b.idle < 0) {
      std::fprintf(stderr, "run %d: a window did not appear or did not answer\n", i + 1);
      return 1;
    }
    mine.push_back(a.answered);
    theirs.push_back(b.answered);
    mineIdle.push_back(a.idle);
    theirsIdle.push_back(b.idle);
  }
  const double m = Median(mine), r = Median(theirs);
  std::printf("%-40s median %7.1f ms over %d starts\n", Narrow(program.substr(program.find_last_of(L"\\/") + 1)).c_str(),
              m, runs);
  std::printf("%-40s median %7.1f ms over %d starts\n",
              Narrow(reference.substr(reference.find_last_of(L"\\/") + 1)).c_str(), r, runs);
  std::printf("ratio program / reference: %.2f (target at most 1.2)\n", m / r);
  const double mi = Median(mineIdle), ri = Median(theirsIdle);
  std::printf("until the first wait for input (all pages made): %.1f ms against %.1f ms, ratio %.2f\n", mi, ri,
              mi / ri);
  return 0;
}
