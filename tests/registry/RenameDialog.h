#pragma once
// Answers the rename dialog of this thread when it shows: types a name into its field and presses
// one of its buttons, noting what the dialog showed.
#include <windows.h>

#include <functional>
#include <string>

namespace kestrune::testing {

struct RenameAnswer {
  std::wstring name;            // typed over the field's text
  std::wstring button = L"OK";  // the caption of the button pressed
  std::function<void()> whileShown;  // runs once the dialog shows, before the answer
  // What was seen.
  bool shown = false;
  std::wstring title, label, field;
};

inline RenameAnswer*& PendingRename() {
  static RenameAnswer* pending = nullptr;
  return pending;
}

inline std::wstring TextOf(HWND h) {
  wchar_t text[512] = {};
  GetWindowTextW(h, text, 512);
  return text;
}

inline void CALLBACK AnswerRename(HWND, UINT, UINT_PTR id, DWORD) {
  RenameAnswer* a = PendingRename();
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    if (!IsWindowVisible(h) || !FindWindowExW(h, nullptr, L"Edit", nullptr) || GetWindow(h, GW_OWNER) == nullptr) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&dialog));
  if (!a || !dialog) return;
  KillTimer(nullptr, id);
  a->shown = true;
  a->title = TextOf(dialog);
  HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  a->label = TextOf(FindWindowExW(dialog, nullptr, L"Static", nullptr));
  a->field = TextOf(edit);
  if (a->whileShown) a->whileShown();
  SetWindowTextW(edit, a->name.c_str());
  for (HWND b = FindWindowExW(dialog, nullptr, L"Button", nullptr); b; b = FindWindowExW(dialog, b, L"Button", nullptr))
    if (TextOf(b) == a->button) {
      SendMessageW(b, BM_CLICK, 0, 0);
      return;
    }
  PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Arms the answer for the next dialog until the returned timer is stopped; `answer` must outlive it.
inline UINT_PTR AnswerNextRename(RenameAnswer& answer) {
  answer.shown = false;
  PendingRename() = &answer;
  return SetTimer(nullptr, 0, 10, AnswerRename);
}
inline void StopAnswering(UINT_PTR timer) {
  KillTimer(nullptr, timer);
  PendingRename() = nullptr;
}

}  // namespace kestrune::testing
