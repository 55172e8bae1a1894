#pragma once
// Answers the rename dialog of this thread when it shows: types a name into its field and presses
// one of its buttons, noting what the dialog showed.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::testing {

struct RenameAnswer {
  std::wstring name;            // typed over the field's text
  std::wstring button = L"OK";  // the caption of the button pressed
  // A refused name keeps the dialog open: these are typed and pressed next, in turn; after them,
  // Cancel.
  std::vector<std::pair<std::wstring, std::wstring>> then;
  std::function<void()> whileShown;  // runs once the dialog shows, before the answer
  // What was seen.
  bool shown = false;
  std::wstring title, label, field;
  int stayedOpen = 0;              // times the dialog was still there after a button
  std::wstring fieldAfterRefusal;  // its text then, and whether all of it was chosen
  bool chosenAfterRefusal = false;
  int answers = 0;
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

inline void CALLBACK AnswerRename(HWND, UINT, UINT_PTR, DWORD) {
  RenameAnswer* a = PendingRename();
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    if (!IsWindowVisible(h) || !FindWindowExW(h, nullptr, L"Edit", nullptr) || GetWindow(h, GW_OWNER) == nullptr) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&dialog));
  if (!a || !dialog) return;
  HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  std::wstring name = a->name, button = a->button;
  if (a->answers == 0) {
    a->shown = true;
    a->title = TextOf(dialog);
    a->label = TextOf(FindWindowExW(dialog, nullptr, L"Static", nullptr));
    a->field = TextOf(edit);
    if (a->whileShown) a->whileShown();
  } else {
    ++a->stayedOpen;
    a->fieldAfterRefusal = TextOf(edit);
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    a->chosenAfterRefusal = from == 0 && to == a->fieldAfterRefusal.size() && GetFocus() == edit;
    const size_t next = static_cast<size_t>(a->answers - 1);
    if (next < a->then.size()) {
      name = a->then[next].first;
      button = a->then[next].second;
    } else {
      name = a->fieldAfterRefusal;
      button = L"&Cancel";
    }
  }
  ++a->answers;
  SetWindowTextW(edit, name.c_str());
  for (HWND b = FindWindowExW(dialog, nullptr, L"Button", nullptr); b; b = FindWindowExW(dialog, b, L"Button", nullptr))
    if (TextOf(b) == button) {
      SendMessageW(b, BM_CLICK, 0, 0);
      return;
    }
  PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Arms the answer for the next dialog until the returned timer is stopped; `answer` must outlive it.
inline UINT_PTR AnswerNextRename(RenameAnswer& answer) {
  answer.shown = false;
  answer.answers = answer.stayedOpen = 0;
  PendingRename() = &answer;
  return SetTimer(nullptr, 0, 10, AnswerRename);
}
inline void StopAnswering(UINT_PTR timer) {
  KillTimer(nullptr, timer);
  PendingRename() = nullptr;
}

}  // namespace kestrune::testing
