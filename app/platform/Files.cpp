#include "platform/Files.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <unordered_set>

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Holders.h"
#include "platform/LetterCase.h"
#include "platform/Retry.h"
#include "platform/VirtualStore.h"

namespace kestrune::files {

namespace {

std::function<testing::Fault(const std::wstring&)>& FaultChooser() {
  static std::function<testing::Fault(const std::wstring&)> chooser;
  return chooser;
}

std::function<bool(const std::wstring&)>& ReadFaultChooser() {
  static std::function<bool(const std::wstring&)> chooser;
  return chooser;
}

struct OperationCount {
  unsigned long long failing = 0;
  std::vector<std::wstring> paths;
};
OperationCount& Counted() {
  static OperationCount count;
  return count;
}

testing::Fault FaultFor(const std::wstring& path) {
  auto& chooser = FaultChooser();
  return chooser ? chooser(path) : testing::Fault::None;
}

size_t NameStart(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

// Temporary copies are named after their file ("Profiles.ini~kst1a2b3c4d.tmp"): the next write
// of that file finds them, and nobody takes them for a settings file.
constexpr wchar_t kCopyMark[] = L"~kst";
constexpr wchar_t kCopyEnd[] = L".tmp";

bool IsCopyName(const std::wstring& name, const std::wstring& fileName) {
  const std::wstring prefix = fileName + kCopyMark;
  const size_t endLen = wcslen(kCopyEnd);
  if (name.size() < prefix.size() + endLen) return false;
  return CompareStringOrdinal(name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                              static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL &&
         CompareStringOrdinal(name.c_str() + name.size() - endLen, static_cast<int>(endLen), kCopyEnd,
                              static_cast<int>(endLen), TRUE) == CSTR_EQUAL;
}

// Paths this run has checked for leftover copies, and those it may have left one beside.
std::unordered_set<std::wstring>& CheckedForLeftovers() {
  static std::unordered_set<std::wstring> checked;
  return checked;
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  void close() { if (valid()) CloseHandle(h_); h_ = INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

bool WriteBytes(HANDLE h, const char* data, size_t size) {
  while (size > 0) {
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr)) return false;
    if (written != chunk) {
      SetLastError(ERROR_DISK_FULL);  // a short write leaves the last error as it was
      return false;
    }
    data += chunk;
    size -= chunk;
  }
  return true;
}

bool ReadFrom(HANDLE h, std::string& bytes) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size) || size.QuadPart < 0) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(h, &bytes[done], want, &got, nullptr)) return false;
    if (got == 0) break;  // the file shrank meanwhile
    done += got;
  }
  bytes.resize(done);
  return true;
}

// Puts `bytes` at the start of the open file and ends the file there.
bool Overwrite(HANDLE h, const std::string& bytes) {
  LARGE_INTEGER zero{};
  return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && WriteBytes(h, bytes.data(), bytes.size()) &&
         SetEndOfFile(h) && FlushFileBuffers(h);
}

// Puts the first `size` bytes of `source` at the start of the open file and ends the file there;
// with `failAfter`, fails as a disk that fills up once they are written.
bool Overwrite(HANDLE h, HANDLE source, unsigned long long size, bool failAfter) {
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) return false;
  std::vector<char> block(256u << 10);
  while (size > 0) {
    const DWORD want = static_cast<DWORD>(std::min<unsigned long long>(size, block.size()));
    DWORD got = 0;
    if (!ReadFile(source, block.data(), want, &got, nullptr)) return false;
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);  // the copy is shorter than was written to it
      return false;
    }
    if (!WriteBytes(h, block.data(), got)) return false;
    size -= got;
  }
  if (failAfter) {
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  return SetEndOfFile(h) && FlushFileBuffers(h);
}

// A new temporary copy of `path` in its folder, open for writing; `copy` gets its name.
HANDLE NewCopy(const std::wstring& path, std::wstring& copy) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t tag[16];
    swprintf(tag, 16, L"%08lx", static_cast<unsigned long>((GetTickCount() * 2654435761u) ^
                                                          (GetCurrentProcessId() << 16) ^ ++counter));
    copy = path + kCopyMark + tag + kCopyEnd;
    HANDLE h = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

// Removes leftover copies of `path` (but `keep`) once per run, and again after a write of this
// run may have left one.
void RemoveLeftovers(const std::wstring& path, const std::wstring& keep) {
  if (!CheckedForLeftovers().insert(fold::FileName(path)).second) return;
  for (const std::wstring& copy : LeftoverCopies(path))
    if (CompareStringOrdinal(copy.c_str(), -1, keep.c_str(), -1, TRUE) != CSTR_EQUAL) DeleteFileW(copy.c_str());
}

// The system call tried again while the refusal may pass (a scanner holding the file); false with
// the last attempt's code as the last error when it stays refused. Simulated failures are decided
// before the call, so they are never tried again: a test's fault stands for a lasting refusal.
bool Retrying(const std::function<bool()>& call) {
  const DWORD code = Retried([&]() -> unsigned long { return call() ? 0 : GetLastError(); }, clock::Pause);
  SetLastError(code);
  return code == 0;
}

}  // namespace

void* CreateTemporaryCopy(const std::wstring& path, std::wstring& copy) { return NewCopy(path, copy); }

unsigned long long& ChangeCounter() {
  static unsigned long long changes = 1;
  return changes;
}

unsigned long long Changes() { return ChangeCounter(); }

bool MoveReplacing(const std::wstring& from, const std::wstring& to) {
  ++ChangeCounter();
  if (testing::OperationFails(to)) {
    SetLastError(ERROR_WRITE_FAULT);  // not a refusal: nothing is tried in its place
    return false;
  }
  return Retrying([&] { return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; });
}

bool MoveToNewName(const std::wstring& from, const std::wstring& to) {
  ++ChangeCounter();
  if (testing::OperationFails(to)) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return Retrying([&] { return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0; });
}

bool DeleteHeld(const std::wstring& path) {
  ++ChangeCounter();
  return Retrying([&] { return DeleteFileW(path.c_str()) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND; });
}

unsigned long long SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void RemoveMadeFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      // A link to another folder is removed itself, never followed.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RemoveMadeFolder(path);
      else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveDirectoryW(path.c_str());
      else
        DeleteHeld(path);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  ++ChangeCounter();
  RemoveDirectoryW(folder.c_str());
}

void testing::FailOperation(unsigned long long n) {
  Counted().failing = n;
  Counted().paths.clear();
}

const std::vector<std::wstring>& testing::Operations() { return Counted().paths; }

bool testing::OperationFails(const std::wstring& path) {
  OperationCount& count = Counted();
  count.paths.push_back(path);
  const bool fails = count.failing != 0 && count.paths.size() == count.failing;
  // The caller reports the failure as the system's refusal.
  if (fails) SetLastError(ERROR_ACCESS_DENIED);
  return fails;
}

void testing::SetWriteFault(std::function<Fault(const std::wstring&)> chooser) {
  FaultChooser() = std::move(chooser);
}

void testing::SetReadFault(std::function<bool(const std::wstring&)> fails) { ReadFaultChooser() = std::move(fails); }

Stamp StampOf(const std::wstring& path) {
  Stamp s;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(AsTheBrowserSees(path).c_str(), GetFileExInfoStandard, &data)) return s;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return s;
  s.exists = true;
  s.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  s.writeTime = (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                data.ftLastWriteTime.dwLowDateTime;
  s.attributes = data.dwFileAttributes;
  return s;
}

unsigned long long Now() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(AsTheBrowserSees(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ReadAll(const std::wstring& given, std::string& bytes) {
  const std::wstring path = AsTheBrowserSees(given);
  if (auto& fails = ReadFaultChooser(); fails && fails(path)) {
    SetLastError(ERROR_SHARING_VIOLATION);  // as a file another program holds open
    return false;
  }
  DWORD code = 0;
  {
    Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.valid() && ReadFrom(h.get(), bytes)) return true;
    code = GetLastError();
  }
  SetLastError(code);  // the failure's, not the closing's
  return false;
}

std::string BytesToRewrite(const std::wstring& path) {
  std::string bytes;
  if (Exists(path) && !ReadAll(path, bytes)) throw UnableToWrite(path, GetLastError());
  return bytes;
}

std::vector<std::wstring> LeftoverCopies(const std::wstring& path) {
  std::vector<std::wstring> copies;
  const std::wstring folder = path.substr(0, NameStart(path));
  const std::wstring name = path.substr(NameStart(path));
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW((path + kCopyMark + L"*" + kCopyEnd).c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return copies;
  do {
    // The pattern may also match by short names; only the long name counts.
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsCopyName(fd.cFileName, name))
      copies.push_back(folder + fd.cFileName);
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  return copies;
}

void RefuseReadOnly(const std::wstring& path) {
  // The attribute is our check, no failure of the system's: the message has no reason to add.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    throw UnableToWrite(path);
}

namespace {

// A program that holds the file open without letting others write to it keeps it as it is, as
// the system's own writer leaves it; a rename could go round that where an open file may be
// replaced.
// The system's code for the refusal, asked again while it may pass; 0 when others let write.
DWORD WriteRefusal(const std::wstring& path) {
  return Retried(
      [&]() -> unsigned long {
        Handle probe(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return probe.valid() ? 0 : GetLastError();
      },
      clock::Pause);
}

// "Unable to write to <path>" with the system's reason and the programs that hold the file.
Error Held(const std::wstring& path, DWORD code) { return HeldError(UnableToWrite(path).text(), path, code); }

}  // namespace

void RefuseUnwritable(const std::wstring& given) {
  const std::wstring path = AsTheBrowserSees(given);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0) {
      const DWORD folder = GetFileAttributesW(path.substr(0, slash).c_str());
      if (folder == INVALID_FILE_ATTRIBUTES) throw UnableToWrite(path, GetLastError());
      if (!(folder & FILE_ATTRIBUTE_DIRECTORY)) throw UnableToWrite(path);
    }
    return;
  }
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) throw UnableToWrite(path);
  if (const DWORD refusal = WriteRefusal(path)) throw Held(path, refusal);
}

void ReplaceAtomically(const std::wstring& path, const std::string& bytes, Durability durability) {
  ReplaceAtomically(path, Pieces{bytes}, durability);
}

void ReplaceAtomically(const std::wstring& path, const Pieces& bytes, Durability durability) {
  Replacement replacement(path, durability);
  for (const std::string_view piece : bytes) replacement.Write(piece);
  replacement.Finish();
}

Replacement::Replacement(const std::wstring& given, Durability durability)
    : path_(AsTheBrowserSees(given)), handle_(INVALID_HANDLE_VALUE), durability_(durability) {
  const std::wstring& path = path_;
  ++ChangeCounter();
  oldAttributes_ = GetFileAttributesW(path.c_str());
  existed_ = oldAttributes_ != INVALID_FILE_ATTRIBUTES;
  if (existed_ && (oldAttributes_ & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) throw UnableToWrite(path);
  if (existed_)
    if (const DWORD refusal = WriteRefusal(path)) throw Held(path, refusal);
  fault_ = FaultFor(path);
  if (fault_ == testing::Fault::CreateTemporary) throw UnableToWrite(path, ERROR_ACCESS_DENIED);
  handle_ = NewCopy(path, copy_);
  DWORD code = GetLastError();
  if (handle_ == INVALID_HANDLE_VALUE && existed_ && code == ERROR_ACCESS_DENIED) {
    // A folder that refuses new files around a file that takes writes, as the one-time fix leaves
    // an install under Program Files: the copy goes to the user's temporary folder, and the file
    // is written in place from it.
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    const size_t slash = path.find_last_of(L"\\/");
    if (n > 0 && n <= MAX_PATH) {
      away_ = true;
      handle_ = NewCopy(std::wstring(temp, n) + path.substr(slash == std::wstring::npos ? 0 : slash + 1), copy_);
      code = GetLastError();
    }
  }
  if (handle_ == INVALID_HANDLE_VALUE) {
    copy_.clear();
    throw UnableToWrite(path, code);
  }
}

Replacement::~Replacement() { Abandon(); }

void Replacement::Abandon() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  if (!copy_.empty()) DeleteFileW(copy_.c_str());
  copy_.clear();
}

void Replacement::Fail(unsigned long code) {
  Abandon();
  throw Held(path_, code);
}

void Replacement::Write(std::string_view bytes) {
  if (handle_ == INVALID_HANDLE_VALUE) throw UnableToWrite(path_);  // finished or failed already
  if (!WriteBytes(handle_, bytes.data(), bytes.size())) Fail(GetLastError());
  size_ += bytes.size();
}

void Replacement::Finish() {
  if (handle_ == INVALID_HANDLE_VALUE) throw UnableToWrite(path_);
  // The write of the copy counts as one operation, however many blocks it took.
  if (fault_ == testing::Fault::WriteHalf || testing::OperationFails(path_)) {
    // As if the disk filled up half-way: only the first half of the bytes got there.
    LARGE_INTEGER half;
    half.QuadPart = static_cast<LONGLONG>(size_ / 2);
    SetFilePointerEx(handle_, half, nullptr, FILE_BEGIN);
    SetEndOfFile(handle_);
    Fail(ERROR_DISK_FULL);
  }
  if (durability_ == Durability::Flushed && !FlushFileBuffers(handle_)) Fail(GetLastError());
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;

  DWORD renameError = ERROR_WRITE_FAULT;  // a simulated failure of the rename alone
  if (fault_ != testing::Fault::Replace && !away_) {
    if (MoveReplacing(copy_, path_)) {
      const std::wstring copy = std::move(copy_);
      copy_.clear();  // it is the file now
      // Setting attributes writes the file's metadata once more; the new file mostly has them already.
      if (existed_ && GetFileAttributesW(path_.c_str()) != oldAttributes_) SetFileAttributesW(path_.c_str(), oldAttributes_);
      // A file made new has its leftovers, if any, removed at its next write: a search per new
      // file costs about as much as writing a small one.
      if (existed_) RemoveLeftovers(path_, copy);
      return;
    }
    renameError = GetLastError();
  }
  if (!away_ && (!existed_ || (renameError != ERROR_SHARING_VIOLATION && renameError != ERROR_ACCESS_DENIED)))
    Fail(renameError);

  // Open elsewhere: write the file itself, from the copy. The complete copy stays until the file
  // is written and flushed (whatever the durability asked), so that a crash in between leaves the
  // new text beside the file.
  Handle target(CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string old;
  if (!target.valid() || !ReadFrom(target.get(), old)) Fail(GetLastError());
  Handle source(CreateFileW(copy_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source.valid()) Fail(GetLastError());
  const bool failHalfWay = fault_ == testing::Fault::WriteInPlaceHalf || testing::OperationFails(path_);
  if (!Overwrite(target.get(), source.get(), failHalfWay ? size_ / 2 : size_, failHalfWay)) {
    const DWORD code = GetLastError();
    // Put the old text back where it can be: it still fits the space the file had.
    Overwrite(target.get(), old);
    CheckedForLeftovers().erase(fold::FileName(path_));  // the copy stays for the next write to remove
    copy_.clear();
    throw UnableToWrite(path_, code);
  }
  target.close();
  source.close();
  const std::wstring copy = std::move(copy_);
  copy_.clear();
  DeleteFileW(copy.c_str());
  RemoveLeftovers(path_, copy);
}

}  // namespace kestrune::files
