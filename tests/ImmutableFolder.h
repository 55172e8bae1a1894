#pragma once
// A folder that refuses every new entry, even to root under Wine: the host's `chattr +i` on it for
// the length of a scope, undone by the destructor also when the test fails.
#include <windows.h>

#include <string>

#include <memory>
#include <vector>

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

// True when a new file can be made in `folder` (it is removed again; one that chattr kept from
// going is removed once the folder takes writes again).
inline bool TakesNewFiles(const std::wstring& folder) {
  static unsigned counter = 0;
  const std::wstring probe = folder + L"~immutable-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(++counter) + L".tmp";
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileW(probe.c_str());
  return true;
}

inline void RemoveProbes(const std::wstring& folder) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"~immutable-probe-*.tmp").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do DeleteFileW((folder + fd.cFileName).c_str());
  while (FindNextFileW(h, &fd));
  FindClose(h);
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
    RemoveProbes(folder_);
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

// A browser install as a standard user finds it under Program Files, as far as Kestrune's check
// looks: neither the folder nor its Profiles\ folder takes new files.
class LockedInstall {
 public:
  // `dir` with its trailing backslash.
  explicit LockedInstall(const std::wstring& dir) {
    folders_.push_back(std::make_unique<ImmutableFolder>(dir));
    if (GetFileAttributesW((dir + L"Profiles").c_str()) != INVALID_FILE_ATTRIBUTES)
      folders_.push_back(std::make_unique<ImmutableFolder>(dir + L"Profiles\\"));
  }
  bool applied() const {
    for (const auto& f : folders_)
      if (!f->applied()) return false;
    return true;
  }
  void Release() {
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) (*it)->Release();
  }

 private:
  std::vector<std::unique_ptr<ImmutableFolder>> folders_;
};

}  // namespace kestrune::testing
