#include "platform/Usage.h"

#include <shlwapi.h>

#include <vector>

namespace kestrune::desktop {

std::optional<unsigned long long> FolderSize(const std::wstring& folder, const std::atomic<bool>& stop) {
  const DWORD top = GetFileAttributesW(folder.c_str());
  if (top == INVALID_FILE_ATTRIBUTES || !(top & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  unsigned long long total = 0;
  std::vector<std::wstring> pending{folder};
  while (!pending.empty()) {
    if (stop.load()) return std::nullopt;
    const std::wstring dir = std::move(pending.back());
    pending.pop_back();
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) continue;  // a folder we may not read counts as empty
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) pending.push_back(dir + L"\\" + name);
      } else {
        total += (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      }
    } while (!stop.load() && FindNextFileW(find, &found));
    FindClose(find);
  }
  if (stop.load()) return std::nullopt;
  return total;
}

std::wstring ByteSizeText(unsigned long long bytes) {
  wchar_t text[64] = L"";
  // The newer function rounds as Explorer does and takes sizes beyond 2^63; older systems and
  // Wine may lack it. The library is loaded already, for the older one.
  using FormatEx = HRESULT(WINAPI*)(ULONGLONG, int, PWSTR, UINT);
  if (HMODULE shlwapi = GetModuleHandleW(L"shlwapi.dll")) {
    if (auto formatEx = reinterpret_cast<FormatEx>(reinterpret_cast<void*>(GetProcAddress(shlwapi, "StrFormatByteSizeEx")));
        formatEx && SUCCEEDED(formatEx(bytes, 1 /* SFBS_FLAGS_ROUND_TO_NEAREST_DISPLAYED_DIGIT */, text, 64)))
      return text;
  }
  if (StrFormatByteSizeW(static_cast<LONGLONG>(bytes), text, 64)) return text;
  return std::to_wstring(bytes);
}

std::wstring LastWriteText(const std::wstring& file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return L"";
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return L"";
  wchar_t date[128] = L"", time[128] = L"";
  if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 128, nullptr)) return L"";
  if (!GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 128)) return date;
  return std::wstring(date) + L" " + time;
}

bool StartDetached(const registry::StartCommand& command, unsigned long& error) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring line = command.commandLine;  // the system may write into it
  if (!CreateProcessW(command.program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      command.workingDir.empty() ? nullptr : command.workingDir.c_str(), &si, &pi)) {
    error = GetLastError();
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace kestrune::desktop
