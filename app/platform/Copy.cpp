#include "platform/Copy.h"

#include <windows.h>

#include <cwchar>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Lines.h"

namespace kestrune::files {

namespace {

constexpr DWORD kChunk = 256u << 10;

Error CannotOpen(const std::wstring& path, DWORD code) { return Error(L"Cannot open file " + DisplayPath(path), code); }

// A source read in chunks, or a target written through a temporary copy beside it that takes the
// target's place on Commit: until then, and when anything fails, the target stays as it was.
class File {
 public:
  File() = default;
  ~File() {
    Close();
    if (!temp_.empty()) DeleteFileW(temp_.c_str());
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void OpenRead(const std::wstring& path) {
    path_ = path;
    h_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) throw CannotOpen(path, GetLastError());
  }
  void OpenWrite(const std::wstring& path) {
    path_ = path;
    RefuseReadOnly(path);
    h_ = static_cast<HANDLE>(CreateTemporaryCopy(path, temp_));
    if (h_ == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      temp_.clear();
      throw UnableToWrite(path, code);
    }
  }
  // Bytes read into `buffer` (resized to them); 0 at the end of the file.
  size_t Read(std::vector<char>& buffer) {
    buffer.resize(kChunk);
    DWORD got = 0;
    if (!ReadFile(h_, buffer.data(), kChunk, &got, nullptr)) throw CannotOpen(path_, GetLastError());
    buffer.resize(got);
    return got;
  }
  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const DWORD want = bytes.size() > kChunk ? kChunk : static_cast<DWORD>(bytes.size());
      DWORD done = 0;
      if (!WriteFile(h_, bytes.data(), want, &done, nullptr)) throw UnableToWrite(path_, GetLastError());
      if (done != want) throw UnableToWrite(path_, ERROR_DISK_FULL);
      bytes.remove_prefix(want);
    }
  }
  // Puts the written copy in the target's place; `attributes` (when valid) are given to it.
  void Commit(DWORD attributes = INVALID_FILE_ATTRIBUTES) {
    const bool written = !testing::OperationFails(path_);
    const DWORD writeError = written ? 0 : GetLastError();
    Close();
    if (!written) throw UnableToWrite(path_, writeError);
    if (!MoveReplacing(temp_, path_)) throw UnableToWrite(path_, GetLastError());
    temp_.clear();
    // Setting attributes costs a write of the file's metadata; the new file mostly has them already.
    if (attributes != INVALID_FILE_ATTRIBUTES && GetFileAttributesW(path_.c_str()) != attributes)
      SetFileAttributesW(path_.c_str(), attributes);
  }
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
  std::wstring path_;
  std::wstring temp_;  // the copy being written, until it takes the target's place
};

// A source file, chunk by chunk.
class FileSource final : public ChunkSource {
 public:
  explicit FileSource(File& file) : file_(file) {}
  std::string_view Next() override {
    const size_t got = file_.Read(buffer_);
    return std::string_view(buffer_.data(), got);
  }

 private:
  File& file_;
  std::vector<char> buffer_;
};

}  // namespace

namespace {

// Gathers small pieces and hands large ones to the file as they are.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(File& file) : file_(file) { buffer_.reserve(kChunk); }
  void Put(const char* data, size_t size) override {
    if (size >= kChunk / 4) {
      Flush();
      file_.Write(std::string_view(data, size));
      return;
    }
    if (buffer_.size() + size > kChunk) Flush();
    buffer_.append(data, size);
  }
  void Flush() {
    if (buffer_.empty()) return;
    file_.Write(buffer_);
    buffer_.clear();
  }

 private:
  File& file_;
  std::string buffer_;
};

}  // namespace

void TextCopy(const std::wstring& from, const std::wstring& to) {
  File in;
  in.OpenRead(from);
  File out;
  out.OpenWrite(to);
  FileSink sink(out);
  FileSource source(in);
  CopyText(source, sink);
  sink.Flush();
  in.Close();
  out.Commit();
}

void ByteCopy(const std::wstring& from, const std::wstring& to) {
  File in;
  in.OpenRead(from);
  File out;
  out.OpenWrite(to);
  std::vector<char> buffer;
  while (in.Read(buffer) > 0) out.Write(std::string_view(buffer.data(), buffer.size()));
  in.Close();
  out.Commit();
}

void ExtendButtonList(const std::wstring& from, const std::wstring& to, const std::wstring& entry) {
  File in;
  in.OpenRead(from);
  FileSource source(in);
  const std::string text = ExtendedList(source, entry, AnsiCharset());
  in.Close();
  File out;
  out.OpenWrite(to);
  out.Write(text);
  out.Commit();
}

bool MakeFolder(const std::wstring& path) {
  if (testing::OperationFails(path)) return false;
  return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

void WriteNewFile(const std::wstring& path, const std::string& bytes) {
  ReplaceAtomically(path, bytes, Durability::Lazy);
}

}  // namespace kestrune::files
