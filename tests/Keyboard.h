#pragma once
// Real keystrokes for window tests: they go through the system's input queue and the program's
// message loop, as the user's do.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ui/Form.h"

namespace kestrune::testing {

// Lets the message loop handle what is waiting, and what the system still delivers.
inline void Settle() {
  for (int i = 0; i < 10; ++i) {
    ui::PumpMessages();
    Sleep(5);
  }
}

// Presses the keys of a chord in order and lets them go in reverse, without handling them yet.
inline void SendChord(std::initializer_list<WORD> chord) {
  std::vector<INPUT> input;
  for (WORD key : chord) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = key;
    input.push_back(i);
  }
  for (auto it = chord.end(); it != chord.begin();) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *--it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    input.push_back(i);
  }
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

inline void Press(std::initializer_list<WORD> chord) {
  SendChord(chord);
  Settle();
}

// The window that has the focus, the edit part of a combo box counting as the box.
inline HWND Focused() {
  HWND f = GetFocus();
  wchar_t cls[16] = {};
  if (f) GetClassNameW(GetParent(f), cls, 16);
  return std::wstring(cls) == L"ComboBox" ? GetParent(f) : f;
}

// For a timer of the test's thread: presses `key` once a window of the class `cls` (with an owner,
// when `owned`) is the active window, and stops the timer. One that never becomes active is closed
// after some three seconds, so that a test fails instead of waiting for ever.
inline void PressInActive(UINT_PTR timer, const wchar_t* cls, bool owned, WORD key) {
  static int tries = 0;
  struct Find {
    const wchar_t* cls;
    bool owned;
    HWND found;
  } find{cls, owned, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    auto* f = reinterpret_cast<Find*>(lp);
    wchar_t name[32] = {};
    GetClassNameW(h, name, 32);
    if (std::wstring(name) != f->cls || !IsWindowVisible(h) || (f->owned && !GetWindow(h, GW_OWNER))) return TRUE;
    f->found = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&find));
  if (!find.found) return;
  if (GetActiveWindow() == find.found) {
    KillTimer(nullptr, timer);
    tries = 0;
    SendChord({key});
  } else if (++tries > 60) {
    KillTimer(nullptr, timer);
    tries = 0;
    PostMessageW(find.found, WM_CLOSE, 0, 0);
  }
}

}  // namespace kestrune::testing
