#pragma once
// Small file helpers for the Windows tests. Temporary folders live in Wine's temp folder, which is
// inside the private prefix of the build tree.
#include <windows.h>

#include <map>
#include <string>

namespace kestrune::testfiles {

inline std::wstring MakeTempFolder(const wchar_t* prefix) {
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  static unsigned counter = 0;
  // An existing name makes CreateDirectoryW fail, so the loop moves on to the next number, even
  // past folders left by an earlier process with the same id.
  for (;;) {
    std::wstring dir = std::wstring(base) + L"kestrune-" + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) +
                       L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir + L"\\";
  }
}

inline void RemoveFolder(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      // Following the two dot entries would send the recursion back into this folder or its
      // parent.
      if (name == L"." || name == L"..") continue;
      std::wstring path = dir + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolder(path + L"\\");
      } else {
        // DeleteFileW refuses read-only files, and tests do set that attribute.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

inline size_t FilesIn(const std::wstring& dir) {
  size_t n = 0;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return n;
}

inline std::string ReadBytes(const std::wstring& path) {
  // Sharing writes: a test that waits on a file another program is writing (the stand-in
  // browser's record) must not make that program's write fail.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string out;
  char buf[65536];
  DWORD got;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(h);
  return out;
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(h);
}

inline FILETIME WriteTimeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d);
  return d.ftLastWriteTime;
}

inline void SetWriteTime(const std::wstring& path, FILETIME t) {
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // Null pointers leave the creation and access times as they are.
  SetFileTime(h, nullptr, nullptr, &t);
  CloseHandle(h);
}

// Every file below `folder` (ending in a backslash) with its bytes, and every folder with "", by
// path: a picture of the disk to compare before and after.
inline void CollectFiles(const std::wstring& folder, std::map<std::wstring, std::string>& files) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      files[folder + name + L"\\"] = "";
      CollectFiles(folder + name + L"\\", files);
    } else {
      files[folder + name] = ReadBytes(folder + name);
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

}  // namespace kestrune::testfiles
