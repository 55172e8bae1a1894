#pragma once
// A file or folder that Wine cannot write, replace or rename, though the tests run as root: the
// file system's immutable flag, set and cleared by the host's chattr. Stands for a file that a
// virus scanner holds. The flag is cleared again when the object ends, also when a test fails.
#include <windows.h>

#include <string>

namespace kestrune::testing {

class Immutable {
 public:
  explicit Immutable(const std::wstring& path) : path_(path), unix_(UnixPath(path)) {
    if (!unix_.empty() && Run("chattr +i '" + unix_ + "'")) held_ = WaitUntil(true, 5000);
  }
  ~Immutable() {
    Run("chattr -i '" + unix_ + "'");
    if (GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES) WaitUntil(false, 5000);  // unless it moved
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;

  // Whether the flag took: the file system must support it (ext4 does; tmpfs does not).
  bool Held() const { return held_; }
  // Another process clears the flag after `ms` milliseconds, while this one goes on.
  void LetGoAfter(unsigned ms) { Run("sleep " + std::to_string(ms / 1000.0) + "; chattr -i '" + unix_ + "'"); }
  // Whether Wine can write the file now, or, for a folder, make a file in it.
  bool Writable() const {
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    const std::wstring probe = folder ? path_ + L"\\immutable-probe" : path_;
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           folder ? CREATE_NEW : OPEN_EXISTING, folder ? FILE_FLAG_DELETE_ON_CLOSE : 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  }

 private:
  // Wine's own export gives the host's name of a Windows path.
  static std::string UnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* name = toUnix(path.c_str());
    if (!name) return {};
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
  }
  // Starts the host's shell on `script`. Wine starts a host program without a handle to wait on,
  // so the callers wait for its effect instead.
  static bool Run(const std::string& script) {
    std::wstring line = L"Z:\\bin\\sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    return true;
  }
  bool WaitUntil(bool held, DWORD ms) const {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(10))
      if (Writable() != held) return true;
    return false;
  }

  std::wstring path_;
  std::string unix_;
  bool held_ = false;
};

}  // namespace kestrune::testing
