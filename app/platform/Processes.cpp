/*
 * Lists the processes whose image has a given file name, with what can be read of each. The ids
 * are gathered first, then each process is opened on its own and asked for its program path,
 * command line and working folder. Some of that comes from the other process's memory, reached
 * through its PEB. A read that fails leaves its field empty, and the process is still listed. The
 * native queries are looked up in ntdll at run time, and a missing one sends the code to a slower
 * or older way.
 */
#include "platform/Processes.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kestrune::desktop {

namespace {

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// A system that does not know this class answers with an error status, so FromQuery fails and the
// caller turns to the parameters block.
constexpr PROCESSINFOCLASS kCommandLineInformation = static_cast<PROCESSINFOCLASS>(60);
// The status for a buffer that is too small. It is negative like every error, so the loops must
// test for it before they treat a negative status as final.
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

using QuerySystem = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);

// Looked up once and kept; null when ntdll does not export it. The module is loaded in every
// process, so no reference is taken or released.
QuerySystem SystemQuery() {
  static const QuerySystem query = reinterpret_cast<QuerySystem>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  return query;
}

QueryProcess Query() {
  static const QueryProcess query = reinterpret_cast<QueryProcess>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  return query;
}

// Owns one handle and closes it once, which is why it cannot be copied. Both null (a failed
// OpenProcess) and INVALID_HANDLE_VALUE (a failed snapshot) count as no handle.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// The system's own query: a UNICODE_STRING followed by the text.
bool FromQuery(HANDLE process, std::wstring& line) {
  QueryProcess query = Query();
  if (!query) return false;
  std::vector<unsigned char> buffer(1024);
  // The first call may only tell the size, so the buffer grows to it and the query runs again. A
  // mismatch that asks for no more than the buffer has falls through and fails as an error.
  for (int attempt = 0; attempt < 4; ++attempt) {
    ULONG needed = 0;
    const NTSTATUS status = query(process, kCommandLineInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kInfoLengthMismatch && needed > buffer.size()) {
      buffer.resize(needed);
      continue;
    }
    if (status < 0 || buffer.size() < sizeof(UNICODE_STRING)) return false;
    const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    if (!text->Buffer && text->Length) return false;
    // Length counts bytes, so 24 bytes make 12 characters. The text lies inside the local buffer
    // and has to be copied out before that goes.
    line.assign(text->Buffer, text->Length / sizeof(wchar_t));
    return true;
  }
  return false;
}

// The address belongs to the other process and must not be dereferenced here. A partly copied
// value counts as a failure.
template <class T>
bool ReadRemote(HANDLE process, const void* at, T& value) {
  SIZE_T got = 0;
  return ReadProcessMemory(process, at, &value, sizeof value, &got) && got == sizeof value;
}

// The process's parameters block, reached through its environment block (the PEB).
const unsigned char* ParametersOf(HANDLE process) {
  QueryProcess query = Query();
  if (!query) return nullptr;
  PROCESS_BASIC_INFORMATION basic{};
  ULONG got = 0;
  if (query(process, ProcessBasicInformation, &basic, sizeof basic, &got) < 0 || !basic.PebBaseAddress) return nullptr;
  const auto* peb = reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
  void* parameters = nullptr;
  if (!ReadRemote(process, peb + offsetof(PEB, ProcessParameters), parameters)) return nullptr;
  return static_cast<const unsigned char*>(parameters);
}

// The block's working folder (CurrentDirectory.DosPath) follows the console handle, its flags and
// the three standard handles, each of a pointer's size.
constexpr size_t kCurrentDirectoryAt = offsetof(RTL_USER_PROCESS_PARAMETERS, Reserved2) + 5 * sizeof(void*);
#ifdef _WIN64
// Reserved2 starts at 0x10 there, and five pointers of 8 bytes add 0x28, which gives 0x38.
static_assert(kCurrentDirectoryAt == 0x38, "CurrentDirectory of the 64-bit parameters block");
#endif

// A text of the parameters block: a UNICODE_STRING at `at`, pointing into the process.
bool ReadText(HANDLE process, const unsigned char* at, std::wstring& line) {
  UNICODE_STRING text{};
  if (!ReadRemote(process, at, text)) return false;
  // An empty text succeeds without a second read, as its pointer need not lead anywhere.
  if (!text.Length) {
    line.clear();
    return true;
  }
  std::wstring out(text.Length / sizeof(wchar_t), L'\0');
  SIZE_T read = 0;
  // The text is read into a string of its own, so `line` stays untouched unless every byte
  // arrived.
  if (!ReadProcessMemory(process, text.Buffer, &out[0], text.Length, &read) || read != text.Length) return false;
  line = out;
  return true;
}

// Needs a handle with the right to read memory; with the limited one that Open falls back to, the
// remote reads fail and this returns false.
bool FromParameters(HANDLE process, std::wstring& line) {
  const unsigned char* parameters = ParametersOf(process);
  return parameters && ReadText(process, parameters + offsetof(RTL_USER_PROCESS_PARAMETERS, CommandLine), line);
}

// The folder the process runs in, as its parameters block keeps it (with a trailing backslash).
std::wstring CurrentDirectoryOf(HANDLE process) {
  const unsigned char* parameters = ParametersOf(process);
  std::wstring folder;
  if (!parameters || !ReadText(process, parameters + kCurrentDirectoryAt, folder)) return L"";
  return folder;
}

std::wstring ProgramOf(HANDLE process) {
  std::wstring path(32768, L'\0');
  // Goes in as the room in characters and comes back as the length without the terminator.
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, &path[0], &size)) return L"";
  path.resize(size);
  return path;
}

// With the rights to read its memory where the system grants them, else to ask about it only.
HANDLE Open(DWORD id) {
  if (HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id)) return h;
  return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
}

// The ids of the running programs of that file name: through the system's process list, which
// costs a fifth of a snapshot of every process, else through the snapshot.
std::vector<DWORD> IdsNamed(const std::wstring& fileName) {
  std::vector<DWORD> ids;
  if (QuerySystem query = SystemQuery()) {
    std::vector<unsigned char> buffer(256u << 10);
    NTSTATUS status = kInfoLengthMismatch;
    for (int attempt = 0; attempt < 4 && status == kInfoLengthMismatch; ++attempt) {
      ULONG needed = 0;
      status = query(SystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
      // Processes may start between two calls, so the new size leaves slack: 300 KiB needed gives
      // 512 KiB (doubling wins), 600 KiB needed gives 664 KiB.
      if (status == kInfoLengthMismatch) buffer.resize(std::max<size_t>(needed + (64u << 10), buffer.size() * 2));
    }
    // If the query failed or four attempts were too few, `ids` is still empty here and the
    // snapshot below fills it without duplicates.
    if (status >= 0) {
      for (size_t at = 0;;) {
        const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
        const UNICODE_STRING& image = entry->ImageName;
        // The image name is compared by its stated length in characters. An entry without a name,
        // such as the idle process, has a null Buffer and is passed over.
        if (image.Buffer && CompareStringOrdinal(image.Buffer, image.Length / sizeof(wchar_t), fileName.c_str(),
                                                 static_cast<int>(fileName.size()), TRUE) == CSTR_EQUAL)
          ids.push_back(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId)));
        // Entries vary in length and are chained by byte offsets from one to the next; zero marks
        // the last.
        if (!entry->NextEntryOffset) return ids;
        at += entry->NextEntryOffset;
      }
    }
  }
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
    if (CompareStringOrdinal(entry.szExeFile, -1, fileName.c_str(), -1, TRUE) == CSTR_EQUAL) ids.push_back(entry.th32ProcessID);
  return ids;
}

// Returned by reference, so that the setter replaces the same function that ProgramsNamed asks.
std::function<bool(unsigned long)>& Unreadable() {
  static std::function<bool(unsigned long)> unreadable;
  return unreadable;
}

}  // namespace

void testing::SetUnreadable(std::function<bool(unsigned long)> unreadable) { Unreadable() = std::move(unreadable); }

std::vector<RunningProgram> ProgramsNamed(const std::wstring& fileName, CommandLineRead how) {
  std::vector<RunningProgram> found;
  for (const DWORD id : IdsNamed(fileName)) {
    RunningProgram program;
    program.id = id;
    // The function is tested first because calling an empty std::function throws.
    if (Unreadable() && Unreadable()(id)) {
      found.push_back(program);
      continue;
    }
    Handle process(Open(id));
    if (process) {
      program.program = ProgramOf(process.get());
      std::wstring line;
      // The parameters block is read when the query is not wanted or has failed; if both fail, the
      // command line stays empty.
      if ((how == CommandLineRead::Best && FromQuery(process.get(), line)) || FromParameters(process.get(), line))
        program.commandLine = line;
      program.currentDirectory = CurrentDirectoryOf(process.get());
    }
    found.push_back(program);
  }
  return found;
}

}  // namespace kestrune::desktop
