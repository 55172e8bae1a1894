#pragma once
// Drives a running kestrune.exe from outside, as a user does: finds its windows and controls by
// class and caption, clicks, types real keystrokes and answers its boxes. Nothing inside the
// program knows it is being driven.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "Screenshot.h"
#include "TestFiles.h"

namespace kestrune::e2e {

inline std::wstring Text(HWND h) {
  // WM_GETTEXT is marshalled between processes; GetWindowTextW would not ask the other process.
  const LRESULT n = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  SendMessageW(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(&s[0]));
  s.resize(wcslen(s.c_str()));
  return s;
}

inline std::wstring ClassOf(HWND h) {
  wchar_t cls[128] = {};
  GetClassNameW(h, cls, 128);
  return cls;
}

inline DWORD ProcessOf(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  return pid;
}

inline std::vector<HWND> TopWindows(DWORD pid) {
  struct Ctx { DWORD pid; std::vector<HWND> found; } ctx{pid, {}};
  EnumWindows([](HWND h, LPARAM lp) -> BOOL {
    auto* c = reinterpret_cast<Ctx*>(lp);
    if (ProcessOf(h) == c->pid && IsWindowVisible(h)) c->found.push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&ctx));
  return ctx.found;
}

inline std::vector<HWND> Descendants(HWND top) {
  std::vector<HWND> found;
  EnumChildWindows(top, [](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Waits up to `ms` for `probe` to give a window.
inline HWND WaitFor(const std::function<HWND()>& probe, int ms = 10000) {
  for (int waited = 0; waited <= ms; waited += 25) {
    if (HWND h = probe()) return h;
    Sleep(25);
  }
  return nullptr;
}

// A visible top-level window of the process with this class (and caption, unless null).
inline HWND WaitTop(DWORD pid, const wchar_t* cls, const wchar_t* caption = nullptr, int ms = 10000) {
  return WaitFor([=]() -> HWND {
    for (HWND h : TopWindows(pid))
      if (ClassOf(h) == cls && (!caption || Text(h) == caption)) return h;
    return nullptr;
  }, ms);
}

// A control of `top` by class and exact caption (empty caption: the n-th control of the class).
inline HWND Control(HWND top, const wchar_t* cls, const std::wstring& caption, int nth = 0) {
  for (HWND h : Descendants(top)) {
    if (_wcsicmp(ClassOf(h).c_str(), cls) != 0) continue;
    if (!caption.empty() && Text(h) != caption) continue;
    if (nth-- == 0) return h;
  }
  return nullptr;
}

// Waits until the program has handled everything sent so far.
inline void Settle(HWND h) {
  DWORD_PTR r;
  SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
}

inline void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// Real key presses, delivered to whatever window has the focus.
inline void Keys(const std::vector<std::pair<WORD, bool>>& strokes) {
  std::vector<INPUT> in;
  for (const auto& [vk, up] : strokes) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  Sleep(30);
}

inline void Press(WORD vk) { Keys({{vk, false}, {vk, true}}); }
inline void Chord(WORD mod, WORD vk) { Keys({{mod, false}, {vk, false}, {vk, true}, {mod, true}}); }

// Types text as characters, one key event each, into the window with the focus.
inline void Type(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = c;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(10);
  }
}

// What a message box said.
struct Box {
  HWND hwnd = nullptr;
  std::wstring title, text;
};

inline Box WaitBox(DWORD pid, int ms = 10000) {
  Box box;
  box.hwnd = WaitTop(pid, L"#32770", nullptr, ms);
  if (!box.hwnd) return box;
  box.title = Text(box.hwnd);
  for (HWND h : Descendants(box.hwnd))
    if (ClassOf(h) == L"Static" && !Text(h).empty()) box.text = Text(h);
  return box;
}

// Presses the box's button with this caption ("OK", "&Yes", ...).
inline bool Answer(const Box& box, const wchar_t* button) {
  HWND b = Control(box.hwnd, L"Button", button);
  if (!b) return false;
  Click(b);
  return true;
}

// A picture of a window for docs/screenshots, when KESTRUNE_SCREENSHOTS names a folder.
inline void Shoot(HWND window, const std::wstring& name) { testing::SaveScreenshot(window, name); }

// A browser install laid out from the demo with the freshly built programs, and kestrune.exe
// running in it as its own process.
class Session {
 public:
  explicit Session(const wchar_t* name) {
    dir = testfiles::MakeTempFolder(name);
    CopyTree(std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\demo\\opera\\", dir);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring build = self;
    build.resize(build.rfind(L'\\') + 1);
    for (const wchar_t* exe : {L"kestrune.exe", L"Opera.exe"})
      EXPECT_TRUE(CopyFileW((build + exe).c_str(), (dir + exe).c_str(), FALSE));
  }
  ~Session() {
    Stop();
    testfiles::RemoveFolder(dir);
  }

  // Starts the program with the install folder as its working folder and waits for its window.
  HWND Start() {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    const std::wstring exe = dir + L"kestrune.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
      return nullptr;
    main = WaitTop(pi.dwProcessId, L"KestruneForm", nullptr, 20000);
    if (main) {
      SetForegroundWindow(main);
      Settle(main);
    }
    return main;
  }

  // Closes the window as the user does and waits for the program to end; kills it if it hangs.
  bool Stop(int ms = 10000) {
    if (!pi.hProcess) return true;
    if (main && IsWindow(main)) PostMessageW(main, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    pi = {};
    return ended;
  }

  DWORD pid() const { return pi.dwProcessId; }
  std::string Read(const std::wstring& relative) const { return testfiles::ReadBytes(dir + relative); }

  std::wstring dir;
  HWND main = nullptr;
  PROCESS_INFORMATION pi{};

 private:
  static void CopyTree(const std::wstring& from, const std::wstring& to) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        CreateDirectoryW((to + name).c_str(), nullptr);
        CopyTree(from + name + L"\\", to + name + L"\\");
      } else {
        CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE);
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
};

}  // namespace kestrune::e2e
