#include "platform/Folders.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/Files.h"

namespace kestrune::desktop {

bool FolderExists(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<FolderEntry> FolderEntries(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  std::wstring pattern = folder;
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return entries;
}

std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return {};
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
  if (n == 0 || n >= full.size()) return {};
  full.resize(n);
  return full;
}

std::wstring LongPath(const std::wstring& path) {
  if (path.empty()) return {};
  std::wstring out(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD n = GetLongPathNameW(path.c_str(), &out[0], static_cast<DWORD>(out.size()));
    if (n == 0) return {};
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
  return {};
}

bool RecycleBinAvailable(const std::wstring& path) {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  return SUCCEEDED(SHQueryRecycleBinW(path.c_str(), &info));
}

bool RecycleFolder(const std::wstring& folder) {
  // Without a recycle bin the shell would ask to delete the folder for good.
  if (!RecycleBinAvailable(folder)) return false;
  // The move is one file operation; a simulated failure strikes before the shell is asked.
  if (files::testing::OperationFails(folder)) return false;
  std::wstring from = folder;
  from.push_back(L'\0');  // a list of one path, ended by an empty entry
  SHFILEOPSTRUCTW op{};
  op.hwnd = nullptr;
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_ALLOWUNDO;
  const int result = SHFileOperationW(&op);
  return result == 0 && !op.fAnyOperationsAborted && !FolderExists(folder);
}

}  // namespace kestrune::desktop
