#pragma once
// What the benchmarks share: a clock, and files written an hour old so that no cache distrusts
// a fresh time stamp (a new time makes the file a new version to every cache).
#include <windows.h>

#include <cwchar>
#include <string>

#include "ui/Services.h"

namespace benchsupport {

// Answers every box with OK, as the user would, and counts them; a box that is not a success
// message is also printed, as it means the run did not go as measured.
class Answers final : public kestrune::ui::Services {
 public:
  int Message(HWND, const std::wstring& text, kestrune::ui::MsgKind kind, kestrune::ui::MsgButtons) override {
    ++messages;
    if (kind != kestrune::ui::MsgKind::Information) std::fwprintf(stderr, L"box: %ls\n", text.c_str());
    return IDOK;
  }
  bool PickFont(HWND, kestrune::ui::FontChoice&, int, int) override { return false; }
  void OpenAddress(HWND, const std::wstring&) override {}
  bool PickColor(HWND, COLORREF&) override { return false; }
  bool PickFolder(HWND, std::wstring&) override { return false; }
  bool PickFile(HWND, std::wstring&) override { return false; }
  bool PickArchive(HWND, std::wstring&, bool, const std::wstring&) override { return false; }
  bool RunElevated(HWND, const std::wstring&, const std::wstring&, unsigned long& code) override {
    code = ERROR_CANCELLED;
    return false;
  }
  HRESULT ShowInFolder(HWND, const std::wstring&, const std::wstring&) override { return S_OK; }
  int messages = 0;
};

inline double Seconds() {
  static LARGE_INTEGER freq = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Sets the time of last write `secondsAgo` back.
inline void Age(HANDLE h, unsigned secondsAgo) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
  t.QuadPart -= static_cast<unsigned long long>(secondsAgo) * 10000000ULL;
  ft.dwLowDateTime = t.LowPart;
  ft.dwHighDateTime = t.HighPart;
  SetFileTime(h, nullptr, nullptr, &ft);
}

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  Age(h, 3600);
  CloseHandle(h);
}

// The whole file, as one read; empty when it cannot be opened.
inline std::string ReadFileBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  LARGE_INTEGER size;
  GetFileSizeEx(h, &size);
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(h);
  bytes.resize(got);
  return bytes;
}

// Removes a folder with everything in it.
inline void RemoveFolder(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveFolder(dir + L"\\" + name);
      else DeleteFileW((dir + L"\\" + name).c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace benchsupport
