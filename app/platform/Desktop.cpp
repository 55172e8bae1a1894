/*
 * Wraps the system calls for windows, the program's own path and file checks. The search by title
 * hands EnumWindows a struct on the caller's stack, through which the callback gets the title and
 * returns its match. Texts and paths of unknown length are read again into a larger buffer when
 * the first may have cut them.
 */
#include "platform/Desktop.h"

#include "platform/Error.h"
#include "platform/VirtualStore.h"

namespace kestrune::desktop {

namespace {

struct Search {
  const std::wstring* title;
  HWND found;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<Search*>(lp);
  if (GetWindowTextLengthW(hwnd) != static_cast<int>(search->title->size())) return TRUE;
  if (WindowText(hwnd) != *search->title) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

std::wstring WindowText(HWND window) {
  // One message for the usual short text: every message to a control has its cost under Wine.
  wchar_t small[256];
  const int got = GetWindowTextW(window, small, 256);
  // 255 characters and the NUL fill the buffer, so a count of 255 may be a cut text and is read
  // again; 254 is surely whole.
  if (got < 255) return std::wstring(small, static_cast<size_t>(got < 0 ? 0 : got));
  int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(window, &text[0], n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

HWND FindTopWindow(const std::wstring& title) {
  Search search{&title, nullptr};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void BringToFront(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

void ShowRestored(HWND window) { ShowWindow(window, SW_RESTORE); }

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    // A path that does not fit returns the full buffer size, so only a smaller count is complete:
    // 300 characters fail at 260 and fit at 520.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool FileExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(files::AsTheBrowserSees(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring SystemMessage(unsigned long code) { return SystemText(code); }

}  // namespace kestrune::desktop
