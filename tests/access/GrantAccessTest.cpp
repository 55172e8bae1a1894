// The one-time fix as the elevated copy runs it: `kestrune.exe /grant-access "<folder>"` gives the
// Users group Modify on the profiles and settings (read back from the file system), never on the
// install folder or a program file, and moves the browser's VirtualStore copies over the real files.
#include <windows.h>
#include <aclapi.h>

#include <cstdio>
#include <map>
#include <vector>

#include "creation/CreationFixture.h"
#include "platform/GrantAccess.h"
#include "platform/InstallAccess.h"

namespace kestrune::testing {
namespace {

// The Users group's allowing entry on `path`: its rights and inheritance flags; none found: {0, 0}.
std::pair<DWORD, BYTE> UsersEntry(const std::wstring& path) {
  BYTE users[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof users;
  CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  std::pair<DWORD, BYTE> found{0, 0};
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &sd) != ERROR_SUCCESS)
    return found;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && EqualSid(&allowed->SidStart, users))
      found = {allowed->Mask, allowed->Header.AceFlags};
  }
  LocalFree(sd);
  return found;
}

// Runs the program built beside this test with `arguments`; its exit code.
DWORD RunKestrune(const std::wstring& arguments) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe = self;
  exe.resize(exe.rfind(L'\\') + 1);
  exe += L"kestrune.exe";
  std::wstring cmd = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return ~0u;
  DWORD code = ~0u;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

const DWORD kModify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
const BYTE kInherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

// The install laid out from the fixture, and which of its names get the Users group's entry.
struct Expectation {
  const wchar_t* rel;
  bool gets, folder;
};
std::vector<Expectation> Targets() {
  return {
      {L"Profiles", true, true},
      {L"Buttons", true, true},
      {L"Profiles.ini", true, false},
      {L"button.dat", true, false},
      {L"Opera6.ini", true, false},
      {L"Opera6.adr", true, false},    // the bookmarks the settings name
      {L"Opera6.win", true, false},    // the window setup
      {L"contacts.adr", true, false},  // the contacts
      {L"Opera.exe", false, false},
      {L"hook.dll", false, false},
      {L"readme.txt", false, false},
      {L"im.ini", false, false},  // named by no value of the default install's settings
      {L"", false, false},        // the install folder itself
  };
}

class GrantAccess : public CreationTest {
 public:
  void SetUp() override {
    CreationTest::SetUp();
    Write(L"hook.dll", "MZ");
    Write(L"readme.txt", "read me");
    store = access::VirtualStorePath(access::LocalAppData(), dir);
    ASSERT_FALSE(store.empty());
  }
  void TearDown() override {
    testfiles::RemoveFolder(store);
    CreationTest::TearDown();
  }
  // A copy in VirtualStore, as Windows leaves it for a program that wrote `rel` in the install.
  void Plant(const std::wstring& rel, const std::string& bytes) {
    const std::wstring path = store + rel;
    for (size_t cut = store.find(L"\\VirtualStore\\"); (cut = path.find(L'\\', cut + 1)) != std::wstring::npos;)
      CreateDirectoryW(path.substr(0, cut).c_str(), nullptr);
    testfiles::WriteBytes(path, bytes);
  }
  // Whether an entry set on a file of the install reads back.
  bool KeepsEntries() {
    Write(L"probe.txt", "");
    const bool kept = access::GrantUsersModify({dir + L"probe.txt", false}) == 0 && UsersEntry(dir + L"probe.txt").first;
    DeleteFileW((dir + L"probe.txt").c_str());
    return kept;
  }
  std::wstring store;  // the install's folder in VirtualStore, with its backslash
};

TEST_F(GrantAccess, OpensTheProfilesAndSettingsAndTakesBackTheBrowsersCopies) {
  Plant(L"Opera6.ini", "[User Prefs]\r\nTitle=What the browser last saved\r\n");
  Plant(L"Opera6.adr", "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=kept\r\n");
  Plant(L"Profiles\\Work\\Opera6.ini", "[User Prefs]\r\nTitle=Work\r\n");
  const std::string exe = Read(L"Opera.exe");

  EXPECT_EQ(RunKestrune(access::GrantAccessArguments(dir)), 0u);

  // The copies took the real files' places, and their folders are gone up to VirtualStore.
  EXPECT_EQ(Read(L"Opera6.ini"), "[User Prefs]\r\nTitle=What the browser last saved\r\n");
  EXPECT_EQ(Read(L"Opera6.adr"), "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=kept\r\n");
  EXPECT_EQ(Read(L"Profiles\\Work\\Opera6.ini"), "[User Prefs]\r\nTitle=Work\r\n");
  EXPECT_EQ(Read(L"Opera.exe"), exe);
  EXPECT_FALSE(Exists(store));
  const size_t root = store.find(L"\\VirtualStore\\") + 13;
  EXPECT_FALSE(Exists(store.substr(0, store.find(L'\\', root + 1))));
  EXPECT_TRUE(Exists(store.substr(0, root)));
  // What the user could not make in the install is there now.
  EXPECT_TRUE(Exists(dir + L"Profiles.ini"));

  // Where the file system keeps the entries, they read back; Wine 8 on this machine keeps none
  // (it maps an entry to the file's mode bits and stores no descriptor), which the next test covers.
  if (!KeepsEntries()) {
    std::printf("note: the file system does not keep access entries under this Wine; not read back\n");
    return;
  }
  for (const auto& c : Targets()) {
    SCOPED_TRACE(Narrow(c.rel));
    const auto [rights, flags] = UsersEntry(dir + c.rel);
    EXPECT_EQ(rights & kModify, c.gets ? kModify : 0);
    EXPECT_EQ(flags & kInherit, c.folder ? kInherit : 0);
  }
}

// What the fix gives the entry to, watched at the call that sets it: the table of the install's
// names, each call also run for real and taken by the system.
TEST_F(GrantAccess, TheEntryGoesToTheProfilesAndSettingsOnly) {
  std::map<std::wstring, bool> given;  // path, as a folder
  const unsigned long code = access::GrantAccess(dir, [&](const access::Target& t) {
    given[t.path] = t.folder;
    return access::GrantUsersModify(t);
  });
  EXPECT_EQ(code, 0u);
  for (const auto& c : Targets()) {
    SCOPED_TRACE(Narrow(c.rel));
    std::wstring path = dir + c.rel;
    if (path.back() == L'\\') path.pop_back();
    const auto at = given.find(path);
    EXPECT_EQ(at != given.end(), c.gets);
    if (at != given.end()) {
      EXPECT_EQ(at->second, c.folder);
    }
  }
  EXPECT_EQ(given.size(), 8u);
}

TEST_F(GrantAccess, EachFailureHasItsExitCode) {
  const struct {
    std::wstring arguments;
    access::Failure failure;
  } cases[] = {
      {L"/grant-access", access::Failure::BadCommandLine},
      {L"/grant-access \"" + dir + L"missing\"", access::Failure::NotAFolder},
      {L"/grant-access \"" + dir + L"Opera6.ini\"", access::Failure::NotAFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    const DWORD code = RunKestrune(c.arguments);
    EXPECT_EQ(access::FailureOf(code), c.failure) << code;
  }
  EXPECT_FALSE(Exists(dir + L"Profiles"));
  // Copies that cannot go over the real files (a folder of copies where the install has a file)
  // fail the fix as such, and the copy stays where it was.
  Plant(L"Opera6.adr\\x", "x");
  EXPECT_EQ(access::FailureOf(RunKestrune(access::GrantAccessArguments(dir))), access::Failure::VirtualStore);
  EXPECT_TRUE(Exists(store + L"Opera6.adr\\x"));
}

}  // namespace
}  // namespace kestrune::testing
