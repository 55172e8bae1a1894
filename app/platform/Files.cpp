#include "platform/Files.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "platform/Error.h"

namespace kestrune::files {

namespace {

std::function<testing::Fault(const std::wstring&)>& FaultChooser() {
  static std::function<testing::Fault(const std::wstring&)> chooser;
  return chooser;
}

testing::Fault FaultFor(const std::wstring& path) {
  auto& chooser = FaultChooser();
  return chooser ? chooser(path) : testing::Fault::None;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { if (valid()) CloseHandle(h_); }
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
    if (!WriteFile(h, data, chunk, &written, nullptr) || written != chunk) return false;
    data += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace

void testing::SetWriteFault(std::function<Fault(const std::wstring&)> chooser) {
  FaultChooser() = std::move(chooser);
}

Stamp StampOf(const std::wstring& path) {
  Stamp s;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return s;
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
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ReadAll(const std::wstring& path, std::string& bytes) {
  Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(h.get(), &bytes[done], want, &got, nullptr)) return false;
    if (got == 0) break;  // the file shrank meanwhile
    done += got;
  }
  bytes.resize(done);
  return true;
}

void RefuseReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    throw UnableToWrite(path);
}

void ReplaceAtomically(const std::wstring& path, const std::string& bytes) {
  RefuseReadOnly(path);
  const DWORD oldAttributes = GetFileAttributesW(path.c_str());
  const bool existed = oldAttributes != INVALID_FILE_ATTRIBUTES;

  const testing::Fault fault = FaultFor(path);
  std::wstring temp(MAX_PATH + 1, L'\0');
  if (fault == testing::Fault::CreateTemporary ||
      !GetTempFileNameW(FolderOf(path).c_str(), L"kst", 0, &temp[0]))
    throw UnableToWrite(path);
  temp.resize(wcslen(temp.c_str()));

  bool ok;
  {
    Handle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (fault == testing::Fault::WriteHalf) {
      if (h.valid()) WriteBytes(h.get(), bytes.data(), bytes.size() / 2);
      ok = false;  // as if the disk filled up half-way
    } else {
      ok = h.valid() && WriteBytes(h.get(), bytes.data(), bytes.size()) && FlushFileBuffers(h.get());
    }
  }
  if (ok && fault != testing::Fault::Replace)
    ok = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  else
    ok = false;
  if (!ok) {
    DeleteFileW(temp.c_str());
    throw UnableToWrite(path);
  }
  if (existed) SetFileAttributesW(path.c_str(), oldAttributes);
}

}  // namespace kestrune::files
