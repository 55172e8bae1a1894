#pragma once
// Drives a running kestrune.exe from outside, as a user does: finds its windows and controls by
// class and caption, clicks, types real keystrokes and answers its boxes. Nothing inside the
// program knows it is being driven.
#include <windows.h>
#include <shlobj.h>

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

// The current user's desktop folder, where the program puts its shortcuts.
inline std::wstring DesktopFolder() {
  PWSTR path = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &path))) out = path;
  CoTaskMemFree(path);
  return out;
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

// The text of `control` once the keys typed into it have arrived: the system's input queue may
// still hold some when the window answers a message. Waits up to `ms` for `expected`, then gives
// whatever the control shows.
inline std::wstring TypedText(HWND main, HWND control, const std::wstring& expected, int ms = 3000) {
  Settle(main);
  for (int waited = 0; Text(control) != expected && waited < ms; waited += 25) Sleep(25);
  return Text(control);
}

inline void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// A real left click with the mouse in the middle of a window (or at `x`, `y` inside it).
inline void MouseClick(HWND h, int x = -1, int y = -1) {
  RECT r;
  GetWindowRect(h, &r);
  const int px = x < 0 ? (r.left + r.right) / 2 : r.left + x, py = y < 0 ? (r.top + r.bottom) / 2 : r.top + y;
  const int sw = GetSystemMetrics(SM_CXSCREEN) - 1, sh = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT in[3]{};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dx = px * 65535 / sw;
    i.mi.dy = py * 65535 / sh;
  }
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, in, sizeof(INPUT));
  Sleep(60);
}

// The visible control of this class and caption (a control of a hidden page does not count).
inline HWND Shown(HWND top, const wchar_t* cls, const std::wstring& caption, int nth = 0) {
  for (HWND h : Descendants(top)) {
    if (_wcsicmp(ClassOf(h).c_str(), cls) != 0 || !IsWindowVisible(h)) continue;
    if (!caption.empty() && Text(h) != caption) continue;
    if (nth-- == 0) return h;
  }
  return nullptr;
}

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

// Selects the whole text of the edit box with the focus.
inline void SelectAll() {
  Press(VK_HOME);
  Keys({{VK_SHIFT, false}, {VK_END, false}, {VK_END, true}, {VK_SHIFT, true}});
}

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

inline Box WaitBox(DWORD pid, const wchar_t* title = nullptr, int ms = 10000) {
  Box box;
  box.hwnd = WaitTop(pid, L"#32770", title, ms);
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
    // The demo's files name the folder it is laid out in; here that is the test's own.
    for (const wchar_t* file : {L"Opera6.ini", L"button.dat"}) {
      std::string text = testfiles::ReadBytes(dir + file);
      const std::string from = "C:\\Program Files\\Opera", to(dir.begin(), dir.end() - 1);
      for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
      testfiles::WriteBytes(dir + file, text);
    }
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring build = self;
    build.resize(build.rfind(L'\\') + 1);
    for (const wchar_t* exe : {L"kestrune.exe", L"Opera.exe"})
      laidOut = CopyFileW((build + exe).c_str(), (dir + exe).c_str(), FALSE) && laidOut;
  }
  ~Session() {
    Stop();
    testfiles::RemoveFolder(dir);
  }

  // Starts the program with the install folder as its working folder; true when it started.
  bool Launch() {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    const std::wstring exe = dir + L"kestrune.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    return CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi) != FALSE;
  }
  // Starts the program (unless Launch did) and waits for its window.
  HWND Start() {
    if (!pi.hProcess && !Launch()) return nullptr;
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
  bool laidOut = true;  // both programs were copied in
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
