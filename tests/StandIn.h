#pragma once
// The stand-in browser (the build's Opera.exe) running as its own process, for the tests that
// look for a browser using a profile. Ended when the object goes.
#include <windows.h>

#include <string>

namespace kestrune::testing {

// The build's Opera.exe, beside the test program.
inline std::wstring StandInProgram() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  path.resize(path.rfind(L'\\') + 1);
  return path + L"Opera.exe";
}

class StandInBrowser {
 public:
  // Starts `program` with the whole `commandLine` (program name included), in `folder`; waits
  // until its window is there: the system knows the program by name only once it runs.
  StandInBrowser(const std::wstring& program, const std::wstring& commandLine, const std::wstring& folder) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINNOACTIVE;  // out of the way of the windows under test
    std::wstring line = commandLine;
    started_ = CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi_) != FALSE;
    for (int waited = 0; started_ && waited < 10000 && !HasWindow(); waited += 20) Sleep(20);
  }
  ~StandInBrowser() { End(); }
  StandInBrowser(const StandInBrowser&) = delete;
  StandInBrowser& operator=(const StandInBrowser&) = delete;

  bool Started() const { return started_; }
  DWORD ExitCode() const { DWORD c = 0; GetExitCodeProcess(pi_.hProcess, &c); return c; }
  DWORD Id() const { return pi_.dwProcessId; }

  // Ends the process and waits until the system has let it go.
  void End() {
    if (!pi_.hProcess) return;
    TerminateProcess(pi_.hProcess, 0);
    WaitForSingleObject(pi_.hProcess, 10000);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
    pi_ = {};
  }

 private:
  bool HasWindow() const {
    struct Look { DWORD id; bool found; } look{pi_.dwProcessId, false};
    EnumWindows([](HWND h, LPARAM lp) -> BOOL {
      auto* l = reinterpret_cast<Look*>(lp);
      DWORD id = 0;
      GetWindowThreadProcessId(h, &id);
      if (id == l->id) l->found = true;
      return !l->found;
    }, reinterpret_cast<LPARAM>(&look));
    return look.found;
  }
  bool started_ = false;
  PROCESS_INFORMATION pi_{};
};

}  // namespace kestrune::testing
