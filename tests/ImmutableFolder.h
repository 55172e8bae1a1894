#pragma once
// A folder that refuses every new entry, even to root under Wine: the host's `chattr +i` on it for
// the length of a scope, undone by the destructor also when the test fails.
#include <windows.h>

#include <string>

#include "Trash.h"

namespace kestrune::testing {

// Starts a program of the host (Wine starts Unix programs too). Wine's handle of such a process
// neither waits for it nor gives its exit code: callers wait for its effect.
inline bool StartHostProgram(const std::wstring& commandLine) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring cmd = commandLine;
  if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return true;
}

// True when a new file can be made in `folder` (it is removed at once).
inline bool TakesNewFiles(const std::wstring& folder) {
  HANDLE h = CreateFileW((folder + L"~immutable-probe.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

class ImmutableFolder {
 public:
  // `folder` with its trailing backslash.
  explicit ImmutableFolder(const std::wstring& folder) : folder_(folder), unix_(UnixPath(folder)) {
    applied_ = !unix_.empty() && Chattr(L"+i", false);
  }
  ~ImmutableFolder() { Release(); }
  ImmutableFolder(const ImmutableFolder&) = delete;
  ImmutableFolder& operator=(const ImmutableFolder&) = delete;

  // True when the host made the folder immutable.
  bool applied() const { return applied_; }
  // Makes the folder writable again before the scope ends.
  void Release() {
    if (applied_) Chattr(L"-i", true);
    applied_ = false;
  }

 private:
  // Runs chattr and waits up to 10 s until the folder takes new files or refuses them, as `writable` says.
  bool Chattr(const wchar_t* flag, bool writable) const {
    if (!StartHostProgram(L"Z:\\usr\\bin\\chattr " + std::wstring(flag) + L" \"" +
                          std::wstring(unix_.begin(), unix_.end()) + L"\""))
      return false;
    for (int waited = 0; waited < 10000; waited += 20, Sleep(20))
      if (TakesNewFiles(folder_) == writable) return true;
    return false;
  }
  std::wstring folder_;
  std::string unix_;
  bool applied_ = false;
};

}  // namespace kestrune::testing
