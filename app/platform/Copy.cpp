/*
 * Streams source files in chunks into a replacement of the target, so that a copy need not hold a
 * whole file in memory. The text copy and the list wrap the reader in a chunk source and leave the
 * lines to shared code, while the byte copy passes the chunks straight on. In all three the source
 * is opened before anything is written and closed before the target is replaced.
 */
#include "platform/Copy.h"

#include <windows.h>

#include <cwchar>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/VirtualStore.h"
#include "platform/Lines.h"
#include "platform/ReplacementSink.h"

namespace kestrune::files {

namespace {

constexpr DWORD kChunk = 256u << 10;

// A source read in chunks.
class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  void OpenRead(const std::wstring& given) {
    // The translated path is the one kept, so that a later read error names the file that was
    // really opened.
    const std::wstring path = AsTheBrowserSees(given);
    path_ = path;
    h_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) throw CannotOpen(path, GetLastError());
  }
  // Bytes read into `buffer` (resized to them); 0 at the end of the file.
  size_t Read(std::vector<char>& buffer) {
    // Back to full size each time, since the read before may have shrunk it: a file of 600 KiB
    // comes as 256, 256 and 88 KiB, then 0.
    buffer.resize(kChunk);
    DWORD got = 0;
    if (!ReadFile(h_, buffer.data(), kChunk, &got, nullptr)) throw CannotOpen(path_, GetLastError());
    buffer.resize(got);
    return got;
  }
  // Before the target takes the place of the source, when they are one file.
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
  std::wstring path_;
};

// A source file, chunk by chunk.
class FileSource final : public ChunkSource {
 public:
  explicit FileSource(File& file) : file_(file) {}
  // The view points into buffer_, so it holds only until the next call; an empty one marks the end
  // of the file.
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


}  // namespace

void TextCopy(const std::wstring& from, const std::wstring& to) {
  File in;
  in.OpenRead(from);
  Replacement out(to);
  ReplacementSink sink(out, kChunk);
  FileSource source(in);
  CopyText(source, sink);
  sink.Flush();
  in.Close();
  out.Finish();
}

void ByteCopy(const std::wstring& from, const std::wstring& to) {
  File in;
  in.OpenRead(from);
  Replacement out(to);
  std::vector<char> buffer;
  while (in.Read(buffer) > 0) out.Write(std::string_view(buffer.data(), buffer.size()));
  in.Close();
  out.Finish();
}

void ExtendButtonList(const std::wstring& from, const std::wstring& to, const std::wstring& entry) {
  File in;
  in.OpenRead(from);
  FileSource source(in);
  const std::string text = ExtendedList(source, entry, AnsiCharset());
  in.Close();
  ReplaceAtomically(to, text);
}

bool MakeFolder(const std::wstring& path) {
  if (testing::OperationFails(path)) return false;
  return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

void WriteNewFile(const std::wstring& path, const std::string& bytes) { ReplaceAtomically(path, bytes); }

}  // namespace kestrune::files
