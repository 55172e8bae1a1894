#pragma once
// Zip archives for profile backups: a streaming writer and a reader that checks everything it
// reads. Deflate through zlib; names are UTF-8 with forward slashes. No ZIP64: an archive or an
// entry of 4 GB or more, or more than 65535 entries, is refused by both sides.
//
// Plain code over byte sinks and a random-access input; the paths of the file system (the archive
// written through the one replacement of files, entries extracted to files) come at the end,
// in the Windows build only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/Error.h"
#include "platform/Lines.h"

namespace kestrune::zip {

// Date and time as the archive keeps them (local time, two-second steps, 1980 to 2107).
struct DosTime {
  std::uint16_t time = 0;
  std::uint16_t date = (1 << 5) | 1;  // 1980-01-01
};
// Out-of-range fields are clamped to what the format can hold.
DosTime ToDosTime(int year, int month, int day, int hour, int minute, int second);

// Told the bytes done and the bytes in all; returning false cancels the work (zip::Cancelled).
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class Cancelled : public Error {
 public:
  Cancelled() : Error(L"Cancelled") {}
};

// The paths of one archive's entries, so that no two land on one file: a path taken twice (in
// any letter case), or a file where another entry needs a folder, is refused.
class PathSet {
 public:
  // False when `path` (a SafeEntryPath) clashes with one inserted before.
  bool Insert(const std::wstring& path, bool folder);

 private:
  std::unordered_set<std::wstring> files_, folders_, parents_;
};

// An entry compressed whole apart from the writer (on another thread, say), for Writer::Add.
struct Prepared {
  std::string name;
  DosTime time;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  std::string data;  // as it goes into the archive
};
// Deflated, or stored when deflating does not make it smaller. Throws Error for a refused name.
Prepared Prepare(std::string_view name, std::string_view bytes, DosTime time = {}, int level = 6);

// Writes one archive into `out`, entry by entry, then the central directory on Finish. Every
// entry is deflated unless deflating does not make it smaller, when it is stored. An entry given
// whole, or a stream that ends within the first block, gets its sizes and CRC in its header; a
// longer stream is decided on its first block and gets them in a data descriptor after it.
// Names must be ones SafeEntryPath accepts, written with forward slashes, a folder ending with '/',
// and must not clash (PathSet).
// Each throws Error for a refused name, a size beyond the format, or a source that fails.
class Writer {
 public:
  explicit Writer(files::ByteSink& out, int level = 6);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // `total` is the bytes of all entries to come, for the progress callback.
  void SetProgress(std::uint64_t total, Progress progress);
  void Add(std::string_view name, std::string_view bytes, DosTime time = {});
  void Add(Prepared entry);
  void Add(std::string_view name, files::ChunkSource& source, DosTime time = {});
  void AddFolder(std::string_view name, DosTime time = {});
  void Finish();

 private:
  struct Record;
  void Header(const Record& r);
  void Put(std::string_view bytes);
  void Consumed(std::size_t bytes);

  files::ByteSink& out_;
  int level_;
  std::uint64_t offset_ = 0;
  std::vector<Record> records_;
  PathSet paths_;
  std::uint64_t total_ = 0, done_ = 0;
  Progress progress_;
  bool finished_ = false;
};

// An entry as the central directory lists it (checked against its local header).
struct Entry {
  std::string name;  // as stored, UTF-8
  std::wstring path;  // SafeEntryPath of the name
  bool folder = false;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0, size = 0;
  DosTime time;
  std::uint64_t dataOffset = 0;
};

// Where the reader reads an archive from. ReadAt throws Error when it cannot give all the bytes.
class Input {
 public:
  virtual ~Input() = default;
  virtual std::uint64_t Size() = 0;
  virtual void ReadAt(std::uint64_t offset, char* out, std::size_t size) = 0;
};

class BytesInput final : public Input {
 public:
  explicit BytesInput(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() override { return bytes_.size(); }
  void ReadAt(std::uint64_t offset, char* out, std::size_t size) override;

 private:
  std::string_view bytes_;
};

// Reads the archive's directory on construction and refuses, with Error, an input that is no zip
// archive or is damaged (end record, central directory or a local header missing, out of range
// or disagreeing), an encrypted entry or a method other than stored and deflated, a declared size
// above `sizeLimit` (or beyond what deflate can reach from its compressed size), overlapping
// entries, paths that clash (PathSet), and any name SafeEntryPath refuses.
class Reader {
 public:
  static constexpr std::uint64_t kDefaultSizeLimit = 1ull << 32;
  explicit Reader(Input& in, std::uint64_t sizeLimit = kDefaultSizeLimit);

  const std::vector<Entry>& entries() const { return entries_; }
  // The entry's bytes into `out`, in blocks; Error when the data is cut short, inflates beyond or
  // short of its declared size, or its CRC differs (the bytes given so far are in `out` then).
  void Extract(const Entry& entry, files::ByteSink& out, const std::function<bool(std::size_t)>& step = {}) const;

 private:
  Input& in_;
  std::vector<Entry> entries_;
};

// The relative Windows path (backslashes) an entry name may be extracted to, or nothing when the
// name could land outside the target folder or cannot be a file there: not UTF-8, empty, an empty,
// "." or ".." part, a leading '/' or '\', a drive or stream (any ':'), a NUL or control
// character, a character Windows refuses in names (<>"|?*), a part ending in a dot or space, or a
// device name (CON, NUL, COM1... also with an extension). '\' counts as a separator; a single
// trailing separator marks a folder and is dropped.
std::optional<std::wstring> SafeEntryPath(std::string_view name);

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);


#ifdef _WIN32
// The archive at `path`, written through files::Replacement: whole or not at all. The writer's
// progress, when set, is told the bytes of the files added.
class ArchiveFile {
 public:
  explicit ArchiveFile(const std::wstring& path, int level = 6);
  ~ArchiveFile();
  Writer& writer() { return *writer_; }
  // The file streamed in blocks, under `name`, with its time of last write.
  void AddFile(const std::wstring& file, std::string_view name);
  // Files in this order, as AddFile adds them; files up to 1 MB are read and compressed a few
  // at a time on other threads, ahead of the writer.
  struct Item {
    std::wstring file;
    std::string name;
  };
  void AddFiles(const std::vector<Item>& items);
  void Finish();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Writer* writer_;
};

// An archive file read in place. Throws "Cannot open file <path>".
class FileInput final : public Input {
 public:
  explicit FileInput(const std::wstring& path);
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  std::uint64_t Size() override;
  void ReadAt(std::uint64_t offset, char* out, std::size_t size) override;

 private:
  std::wstring path_;
  void* handle_;
  std::uint64_t size_ = 0;
};

// One entry to `target` through files::Replacement: a damaged entry leaves the target as it was.
void ExtractFile(const Reader& reader, const Entry& entry, const std::wstring& target);
// Where an entry goes, relative to the folder, or nothing when it is left out.
using Target = std::function<std::optional<std::wstring>(const Entry&)>;
// Every entry (or those `target` places) under `folder` (made when missing), each file through its
// own files::Replacement. Up to 256 files, all are inflated and checked into temporary copies
// first and take their places only when all are whole. A larger archive is checked whole first,
// then written 256 files at a time. Either way a damaged entry, a cancel or a failure of the
// system leaves nothing new: the files the batches before made are deleted again and the folders
// made on the way removed (a file that was there before keeps its new bytes). `progress` counts
// the archive's bytes read (twice over for a larger archive).
void ExtractAll(const Reader& reader, const std::wstring& folder, const Progress& progress = {}, const Target& target = {});
#endif

}  // namespace kestrune::zip
