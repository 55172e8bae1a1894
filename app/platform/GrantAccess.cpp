/*
 * Probes whether the install folder can be written, and opens chosen parts of it to the Users
 * group. RunCommandLine hands a parsed folder to GrantAccess, which merges the VirtualStore copies
 * into the real folder, reads the settings file found there, and gives its values and a folder
 * listing to GrantTargets. Each resulting target is made if missing and passed to GrantUsersModify
 * or to the caller's replacement. The merge has to come first, because both the settings and the
 * listing must show the merged files. The internal helpers append names directly, so the folders
 * they get must end in a backslash.
 */
#include "platform/GrantAccess.h"

#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "ini/IniDocument.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/InstallAccess.h"

namespace kestrune::access {

namespace {

// An empty name stays empty: a lone backslash would mean the root of the current drive.
std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

// A folder that cannot be listed looks the same as an empty one.
std::vector<Entry> Listing(const std::wstring& folder) {
  std::vector<Entry> entries;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = fd.cFileName;
    if (name != L"." && name != L"..") entries.push_back({name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return entries;
}

// Every value of the default install's settings file, and its button folder.
void ReadSettings(const std::wstring& installDir, std::vector<std::wstring>& values, std::wstring& buttonDir) {
  // The first file that can be read ends the search, so values of the two are never mixed. With
  // neither, `values` and `buttonDir` stay as the caller passed them.
  for (const wchar_t* name : {L"Opera6.ini", L"Opera.ini"}) {
    std::string bytes;
    if (!files::ReadAll(installDir + name, bytes)) continue;
    const ini::Document doc(std::move(bytes), AnsiCharset());
    for (const auto& e : doc.Entries()) values.push_back(e.value);
    buttonDir = doc.Get(L"User Prefs", L"Button Directory", L"");
    return;
  }
}

}  // namespace

// Reads the target's present access list, merges one entry into it and writes the result back, so
// the entries already there are kept. Owner and group are not touched.
unsigned long GrantUsersModify(const Target& target) {
  const std::wstring& path = target.path;
  const bool folder = target.folder;
  BYTE sidBuffer[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof sidBuffer;
  // Built from the well-known identifier, because the group's name differs with the language of
  // Windows.
  if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sidBuffer, &sidSize)) return GetLastError();
  PACL oldAcl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // `oldAcl` points into `descriptor`, so the descriptor may be freed only after the merge, and
  // `oldAcl` must not be freed by itself.
  DWORD rc = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldAcl,
                                   nullptr, &descriptor);
  if (rc != ERROR_SUCCESS) return rc;
  EXPLICIT_ACCESS_W entry{};
  // DELETE is not part of the three generic sets. The rights to change permissions or owner are
  // left out.
  entry.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
  // GRANT_ACCESS adds to what the group already has, where SET_ACCESS would replace it.
  entry.grfAccessMode = GRANT_ACCESS;
  entry.grfInheritance = folder ? SUB_CONTAINERS_AND_OBJECTS_INHERIT : NO_INHERITANCE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  // With TRUSTEE_IS_SID this field carries a pointer to the SID, not a name.
  entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sidBuffer);
  PACL newAcl = nullptr;
  rc = SetEntriesInAclW(1, &entry, oldAcl, &newAcl);
  if (rc == ERROR_SUCCESS)
    rc = SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                               nullptr, newAcl, nullptr);
  LocalFree(newAcl);
  LocalFree(descriptor);
  return rc;
}

namespace {

// Moves what `store` holds over the same names in `real`, folders into folders, and removes the
// folders it empties. 0, or the code of the first move that failed.
DWORD MoveStoreOver(const std::wstring& store, const std::wstring& real) {
  // Keeps the first failure while the loop goes on, so one locked file does not hold back the
  // others.
  DWORD failed = 0;
  for (const Entry& e : Listing(store)) {
    const std::wstring from = store + e.name, to = real + e.name;
    if (e.folder) {
      if (!CreateDirectoryW(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS && !failed) failed = GetLastError();
      if (const DWORD rc = MoveStoreOver(from + L"\\", to + L"\\"); rc && !failed) failed = rc;
    } else {
      // The attributes travel with a moved file, so a read-only copy would otherwise leave a
      // read-only file in the install.
      SetFileAttributesW(from.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A move within one volume keeps the file's own access list, which is why GrantAccess sets
      // its entries after this step. MOVEFILE_COPY_ALLOWED covers a store on another volume.
      if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) &&
          !failed)
        failed = GetLastError();
    }
  }
  std::wstring folder = store;
  folder.pop_back();
  // Removes only an empty folder, and a failure here is not reported: the files have already been
  // moved.
  if (!failed) RemoveDirectoryW(folder.c_str());
  return failed;
}

}  // namespace

// CREATE_NEW leaves any existing file alone, and the probe disappears when its handle closes.
// Deletion on close also requires the right to delete.
unsigned long WriteRefusal(const std::wstring& folder) {
  const std::wstring dir = WithBackslash(folder);
  for (unsigned attempt = 0; attempt < 8; ++attempt) {
    // The process id separates programs probing at once, and adding `attempt` changes the name
    // even within one tick: 5000 is followed by 5001.
    const std::wstring probe = dir + L"~kestrune-write-check-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(GetTickCount() + attempt) + L".tmp";
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return 0;
    }
    const DWORD code = GetLastError();
    // Only a name that is taken is worth another try; any other code is the answer.
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return code;
  }
  return ERROR_FILE_EXISTS;
}

unsigned long InstallWriteRefusal(const std::wstring& installDir) {
  const std::wstring dir = WithBackslash(installDir);
  const DWORD profiles = GetFileAttributesW((dir + L"Profiles").c_str());
  const bool hasProfiles = profiles != INVALID_FILE_ATTRIBUTES && (profiles & FILE_ATTRIBUTE_DIRECTORY);
  if (const unsigned long refusal = WriteRefusal(hasProfiles ? dir + L"Profiles" : dir)) return refusal;
  for (const wchar_t* name : {L"Profiles.ini", L"Opera6.ini"}) {
    const std::wstring file = dir + name;
    // A missing file is no refusal.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    // Opening for writing without truncating tests the right and leaves the contents alone. Full
    // sharing keeps this handle from being the cause of a conflict with other programs.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(h);
  }
  return 0;
}

std::wstring LocalAppData() {
  PWSTR path = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path))) out = path;
  // The system wants this freed even after a failed call; null is accepted.
  CoTaskMemFree(path);
  return out;
}

// Stops at the first failure without undoing earlier steps. A later run accepts targets that
// already exist and goes on from there.
unsigned long GrantAccess(const std::wstring& folder, const Grant& grant) {
  std::wstring full(32768, L'\0');
  const DWORD n = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
  if (n == 0 || n >= full.size()) return ExitCode(Failure::NotAFolder, GetLastError());
  full.resize(n);
  const std::wstring installDir = WithBackslash(full);
  const DWORD attributes = GetFileAttributesW(installDir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ExitCode(Failure::NotAFolder, GetLastError());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ExitCode(Failure::NotAFolder, ERROR_DIRECTORY);

  // The browser's own copies first: what it used last goes in place of the real files, and what
  // is made new below (Profiles\, Profiles.ini) may come from there.
  const std::wstring store = VirtualStorePath(LocalAppData(), installDir);
  // `store` is empty when the install is not on a drive path, such as a network folder.
  if (!store.empty() && GetFileAttributesW(store.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (const DWORD rc = MoveStoreOver(store, installDir)) return ExitCode(Failure::VirtualStore, rc);
    // The folders above it that the move emptied, up to VirtualStore itself.
    std::wstring above = store;
    above.pop_back();
    // For `...\VirtualStore\Program Files\Opera\`, MoveStoreOver has removed `Opera`; the first
    // round removes `Program Files` if empty, and the second reaches `VirtualStore` and stops.
    for (size_t cut; (cut = above.rfind(L'\\')) != std::wstring::npos;) {
      above.resize(cut);
      // 13 is the length of `\VirtualStore`, backslash included.
      if (above.size() >= 13 && _wcsicmp(above.c_str() + above.size() - 13, L"\\VirtualStore") == 0) break;
      // A folder that still holds other programs' copies cannot be removed, which ends the climb.
      if (!RemoveDirectoryW(above.c_str())) break;
    }
  }

  std::vector<std::wstring> values;
  std::wstring buttonDir;
  ReadSettings(installDir, values, buttonDir);
  for (const Target& t : GrantTargets(installDir, Listing(installDir), buttonDir, values)) {
    const DWORD has = GetFileAttributesW(t.path.c_str());
    if (has == INVALID_FILE_ATTRIBUTES) {
      // The user could not make them in a folder they may not write.
      if (t.folder) {
        if (!CreateDirectoryW(t.path.c_str(), nullptr)) return ExitCode(Failure::AccessEntries, GetLastError());
      } else {
        // CREATE_NEW fails if the file has appeared since the check, instead of emptying it.
        HANDLE h = CreateFileW(t.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return ExitCode(Failure::AccessEntries, GetLastError());
        CloseHandle(h);
      }
    }
    // An empty `grant` falls back to GrantUsersModify.
    if (const DWORD rc = grant ? grant(t) : GrantUsersModify(t)) return ExitCode(Failure::AccessEntries, rc);
  }
  return 0;
}

// A command line that asks for no grant returns 0, the same as a grant that worked.
unsigned long RunCommandLine(const std::wstring& arguments) {
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.mode) {
    case CommandLine::Mode::Window: return 0;
    case CommandLine::Mode::GrantAccess: return GrantAccess(line.folder);
    case CommandLine::Mode::Unknown: break;
  }
  return ExitCode(Failure::BadCommandLine, ERROR_INVALID_PARAMETER);
}

}  // namespace kestrune::access
