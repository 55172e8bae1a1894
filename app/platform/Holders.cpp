/*
 * Asks the Restart Manager which programs have a file open and adds their names to an error.
 * HeldError starts the look-up only for codes that MayPass accepts; HoldersOf then runs one
 * session from start to end through the functions that Manager loaded. Both the loaded functions
 * and the wording are kept for the life of the process.
 */
#include "platform/Holders.h"

#include <windows.h>
#include <restartmanager.h>

namespace kestrune::files {

namespace {

using StartSession = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using RegisterResources = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
using GetList = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, LPDWORD);
using EndSession = DWORD(WINAPI*)(DWORD);

// The Restart Manager, loaded when first needed: a system without it still runs.
struct RestartManager {
  StartSession start = nullptr;
  RegisterResources add = nullptr;
  GetList list = nullptr;
  EndSession end = nullptr;
  bool usable() const { return start && add && list && end; }
};

const RestartManager& Manager() {
  // Runs once, and a failed load is remembered too. The library is not released, since the
  // pointers lead into it.
  static const RestartManager manager = [] {
    RestartManager m;
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return m;
    // From the system's folder only, never from beside the program.
    HMODULE dll = LoadLibraryW((std::wstring(system) + L"\\rstrtmgr.dll").c_str());
    if (!dll) return m;
    auto find = [dll](const char* name) { return reinterpret_cast<void*>(GetProcAddress(dll, name)); };
    m.start = reinterpret_cast<StartSession>(find("RmStartSession"));
    m.add = reinterpret_cast<RegisterResources>(find("RmRegisterResources"));
    m.list = reinterpret_cast<GetList>(find("RmGetList"));
    m.end = reinterpret_cast<EndSession>(find("RmEndSession"));
    return m;
  }();
  return manager;
}

std::wstring& InUseWording() {
  static std::wstring wording = L"in use by";
  return wording;
}

}  // namespace

std::vector<Holder> HoldersOf(const std::wstring& path) {
  std::vector<Holder> holders;
  const RestartManager& rm = Manager();
  if (!rm.usable()) return holders;
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (rm.start(&session, 0, key) != ERROR_SUCCESS) return holders;
  LPCWSTR files[] = {path.c_str()};
  if (rm.add(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
    std::vector<RM_PROCESS_INFO> info;
    UINT needed = 0, count = 0;
    DWORD reasons = 0;
    // Without a buffer this call only asks for the size: ERROR_MORE_DATA when there are holders,
    // success with a count of 0 when there are none.
    DWORD result = rm.list(session, &needed, &count, nullptr, &reasons);
    // The list may grow between the two calls.
    for (int attempt = 0; attempt < 4 && result == ERROR_MORE_DATA; ++attempt) {
      // If 2 were needed and a third program opens the file meanwhile, the call fails again with
      // `needed` at 3 and the next round makes room. A list still growing after four rounds gives
      // no holders.
      info.resize(needed);
      count = needed;
      result = rm.list(session, &needed, &count, info.data(), &reasons);
    }
    if (result == ERROR_SUCCESS)
      for (UINT i = 0; i < count && i < info.size(); ++i) {
        // The array has one place more than this maximum, so this is its last character.
        info[i].strAppName[CCH_RM_MAX_APP_NAME] = L'\0';
        holders.push_back({info[i].strAppName, info[i].Process.dwProcessId});
      }
  }
  // Reached even when registering failed, so a started session is always ended.
  rm.end(session);
  return holders;
}

void SetInUseWording(std::wstring wording) {
  // An empty wording leaves the present one in place.
  if (!wording.empty()) InUseWording() = std::move(wording);
}

// `code` must be taken before this call, as the look-up makes system calls that can change the
// last error.
Error HeldError(const std::wstring& text, const std::wstring& path, unsigned long code) {
  return Error(text, code, MayPass(code) ? InUseBy(HoldersOf(path), InUseWording()) : std::wstring());
}

}  // namespace kestrune::files
