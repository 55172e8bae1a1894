// The archives' side of the file system: archives written through the one replacement of files,
// read in place, and entries extracted to files. Windows build only.
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/Files.h"
#include "platform/ReplacementSink.h"
#include "platform/Zip.h"

namespace kestrune::zip {

namespace {

// One figure serves as the size of a single read, the growth step in ReadWhole and the block size
// of the replacement sinks.
constexpr DWORD kBlock = 256u << 10;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// A file read block by block.
class FileBlocks final : public files::ChunkSource {
 public:
  FileBlocks(HANDLE h, const std::wstring& path) : h_(h), path_(path) {}
  // The view points into buffer_, so it holds only until the next call overwrites it. At the end
  // of the file ReadFile succeeds with zero bytes and the view comes back empty.
  std::string_view Next() override {
    buffer_.resize(kBlock);
    DWORD got = 0;
    if (!ReadFile(h_, &buffer_[0], kBlock, &got, nullptr)) throw CannotOpen(path_, GetLastError());
    return std::string_view(buffer_.data(), got);
  }

 private:
  // Handle and path are both borrowed: AddFile keeps them alive for as long as the blocks are
  // read.
  HANDLE h_;
  const std::wstring& path_;
  std::string buffer_;
};

// DOS times are local and start in 1980, so the UTC time is converted first. A time that cannot be
// read or expressed gives a default DosTime instead of failing the entry.
DosTime DosTimeOf(HANDLE h) {
  FILETIME written, local;
  WORD date = 0, time = 0;
  if (!GetFileTime(h, nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local) ||
      !FileTimeToDosDateTime(&local, &date, &time))
    return DosTime{};
  DosTime t;
  t.date = date;
  t.time = time;
  return t;
}

// Makes every missing level of `path`, noting the folders it made; `known` holds the levels
// seen to be folders already.
void MakeFolders(const std::wstring& path, std::vector<std::wstring>& made, std::unordered_set<std::wstring>& known) {
  if (known.count(path)) return;
  // Runs one past the end so that the whole path counts as a level too: "C:\a\b" is cut at 2, 4
  // and 6, giving "C:", which is skipped, then "C:\a" and "C:\a\b".
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != L'\\' && path[i] != L'/') continue;
    const std::wstring level = path.substr(0, i);
    if (level.empty() || level.back() == L':' || (level.size() <= 2 && level[0] == L'\\')) continue;
    if (!known.insert(level).second) continue;
    const DWORD attributes = GetFileAttributesW(level.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) throw UnableToWrite(level);
      continue;
    }
    if (files::testing::OperationFails(level) || !CreateDirectoryW(level.c_str(), nullptr))
      throw UnableToWrite(level, GetLastError());
    // Parents are noted before their children, which lets ExtractAll remove them by walking the
    // list backwards.
    made.push_back(level);
  }
}

// A few threads to read and compress small files: opening a file is mostly the system's time,
// which threads overlap (under Wine most of all). They touch no state of the file layer.
unsigned Threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// A file read whole into `bytes`, unless it is larger than `limit`: false then.
bool ReadWhole(const std::wstring& path, std::uint64_t limit, std::string& bytes, DosTime& time) {
  Handle h(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) throw CannotOpen(path, GetLastError());
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size)) throw CannotOpen(path, GetLastError());
  if (static_cast<std::uint64_t>(size.QuadPart) > limit) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t at = 0;
  // Reads until a read returns nothing, not until the expected size. For a 100-byte file the first
  // read fills the buffer, the buffer then grows by one block, the second read gets 0 bytes and
  // the final resize cuts it back to 100. An empty file takes the growing branch at once, so there
  // is room to read into.
  for (DWORD got = 1; got > 0; at += got) {
    if (at == bytes.size()) bytes.resize(at + kBlock);  // it grew since
    if (!ReadFile(h.get(), &bytes[at], static_cast<DWORD>(std::min<size_t>(bytes.size() - at, kBlock)), &got, nullptr))
      throw CannotOpen(path, GetLastError());
  }
  bytes.resize(at);
  time = DosTimeOf(h.get());
  return true;
}

}  // namespace

// The order of the members matters: the sink refers to the file and the writer to the sink, so
// they are built in this order and destroyed in reverse.
struct ArchiveFile::Parts {
  Parts(const std::wstring& path, int level) : level(level), file(path), sink(file, kBlock), writer(sink, level) {}
  int level;
  files::Replacement file;
  files::ReplacementSink sink;
  Writer writer;
};

ArchiveFile::ArchiveFile(const std::wstring& path, int level)
    : parts_(std::make_unique<Parts>(path, level)), writer_(&parts_->writer) {}
// Defined here because the unique_ptr needs the complete Parts to delete it.
ArchiveFile::~ArchiveFile() = default;

void ArchiveFile::AddFile(const std::wstring& file, std::string_view name) {
  Handle h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) throw CannotOpen(file, GetLastError());
  FileBlocks blocks(h.get(), file);
  writer_->Add(name, blocks, DosTimeOf(h.get()));
}

// Worker threads read and compress the small files in any order, while this thread alone writes
// the entries, in the order of `items`. `next` is the first item no worker has taken and `written`
// counts the slots this thread has collected; both, like the slots and `stop`, are shared under
// `m`.
void ArchiveFile::AddFiles(const std::vector<Item>& items) {
  constexpr std::uint64_t kWhole = 1u << 20;
  constexpr size_t kAhead = 64;  // entries prepared ahead of the writer: 64 MB at most
  const int level = parts_->level;
  struct Slot {
    bool ready = false;
    std::optional<Prepared> entry;  // empty: too large, streamed here
    std::exception_ptr failure;
  };
  std::vector<Slot> slots(items.size());
  std::mutex m;
  std::condition_variable cv;
  size_t next = 0, written = 0;
  bool stop = false;
  auto prepare = [&] {
    std::unique_lock<std::mutex> lock(m);
    while (true) {
      // Keeps workers within the window: with nothing collected yet, items 0 to 63 may be taken,
      // and item 64 waits until slot 0 has been collected.
      cv.wait(lock, [&] { return stop || next >= items.size() || next < written + kAhead; });
      if (stop || next >= items.size()) return;
      const size_t i = next++;
      lock.unlock();
      Slot slot;
      // An exception leaving a thread's function would end the program, so it is kept in the slot
      // and thrown again on the writing thread.
      try {
        std::string bytes;
        DosTime time;
        if (ReadWhole(items[i].file, kWhole, bytes, time)) slot.entry = Prepare(items[i].name, bytes, time, level);
      } catch (...) {
        slot.failure = std::current_exception();
      }
      lock.lock();
      slots[i] = std::move(slot);
      // Set after the move, which has just copied the local slot's false over it.
      slots[i].ready = true;
      // Workers and the writing thread wait on the same condition variable, so waking just one
      // could wake the wrong one.
      cv.notify_all();
    }
  };
  std::vector<std::thread> threads;
  // Declared after everything the workers use, so it is destroyed first, on an exception as well.
  // Destroying a thread that was not joined would end the program. `stop` is set under the mutex
  // so that a worker about to sleep cannot miss it.
  struct Join {
    std::vector<std::thread>& threads;
    std::mutex& m;
    std::condition_variable& cv;
    bool& stop;
    ~Join() {
      {
        std::lock_guard<std::mutex> lock(m);
        stop = true;
      }
      cv.notify_all();
      for (auto& t : threads) t.join();
    }
  } join{threads, m, cv, stop};
  for (unsigned t = 0; t < Threads(); ++t) threads.emplace_back(prepare);
  for (size_t i = 0; i < items.size(); ++i) {
    Slot slot;
    {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return slots[i].ready; });
      slot = std::move(slots[i]);
      written = i + 1;
    }
    cv.notify_all();
    // A failure surfaces only at its item's turn, after the entries before it have been added.
    if (slot.failure) std::rethrow_exception(slot.failure);
    if (slot.entry) writer_->Add(std::move(*slot.entry));
    else AddFile(items[i].file, items[i].name);
  }
}

void ArchiveFile::Finish() {
  // From the inside out: the writer completes the archive, the sink passes on what it still holds,
  // and only then does the replacement finish.
  writer_->Finish();
  parts_->sink.Flush();
  parts_->file.Finish();
}

// Other programs may read the file but not write it while it is open, so the size taken here stays
// good for the checks in ReadAt.
FileInput::FileInput(const std::wstring& path)
    : path_(path),
      handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (handle_ == INVALID_HANDLE_VALUE) throw CannotOpen(path, GetLastError());
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) {
    // The code is saved before CloseHandle can change it. The handle is closed by hand because the
    // destructor does not run when the constructor throws.
    const DWORD code = GetLastError();
    CloseHandle(handle_);
    throw CannotOpen(path, code);
  }
  size_ = static_cast<std::uint64_t>(size.QuadPart);
}

FileInput::~FileInput() { CloseHandle(handle_); }

std::uint64_t FileInput::Size() { return size_; }

void FileInput::ReadAt(std::uint64_t offset, char* out, std::size_t size) {
  // Compared by subtraction because offset + size could wrap round. With 100 bytes in the file,
  // offset 90 and size 20 fail, as 20 > 10.
  if (offset > size_ || size > size_ - offset) throw Error(L"The archive is damaged (cut short)");
  while (size > 0) {
    // The position goes with each read, split into two halves: offset 5368709120 (5 GB) becomes
    // OffsetHigh 1 and Offset 1073741824.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // ReadFile counts in 32 bits, so a larger request is read in pieces of at most 1 GB.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_, out, want, &got, &at)) throw CannotOpen(path_, GetLastError());
    if (got == 0) throw Error(L"The archive is damaged (cut short)");
    out += got;
    offset += got;
    size -= got;
  }
}

void ExtractFile(const Reader& reader, const Entry& entry, const std::wstring& target) {
  files::Replacement file(target);
  files::ReplacementSink sink(file, kBlock);
  reader.Extract(entry, sink);
  sink.Flush();
  file.Finish();
}

void ExtractAll(const Reader& reader, const std::wstring& folder, const Progress& progress, const Target& target) {
  // Each temporary copy holds a file open (under Wine, a descriptor of its server's): at most
  // this many at once.
  constexpr size_t kOpen = 256;
  std::vector<std::pair<const Entry*, std::wstring>> chosen;
  for (const Entry& e : reader.entries()) {
    if (!target) {
      chosen.push_back({&e, e.path});
    } else if (std::optional<std::wstring> to = target(e)) {
      chosen.push_back({&e, std::move(*to)});
    }
  }
  const size_t files = std::count_if(chosen.begin(), chosen.end(), [](const auto& c) { return !c.first->folder; });
  // Above kOpen files, the first batch is finished before the last entries are read, and a file
  // already replaced is not restored below. So each entry is first extracted to nowhere, which
  // brings out a damaged one before the disk is touched.
  const bool checkFirst = files > kOpen;
  std::uint64_t total = 0, done = 0;
  for (const auto& c : chosen) total += c.first->compressedSize;
  // Both passes report through `step`, so the compressed bytes count twice.
  if (checkFirst) total *= 2;
  auto step = [&](size_t bytes) {
    done += bytes;
    return !progress || progress(done, total);
  };
  if (checkFirst) {
    struct Nowhere final : files::ByteSink {
      void Put(const char*, size_t) override {}
    } nowhere;
    for (const auto& c : chosen) reader.Extract(*c.first, nowhere, step);
  }
  std::wstring top = folder;
  while (!top.empty() && (top.back() == L'\\' || top.back() == L'/')) top.pop_back();
  std::vector<std::wstring> made, written;
  std::unordered_set<std::wstring> known;
  try {
    // The file layer is used from this thread alone: its replacements share state.
    std::vector<std::unique_ptr<files::Replacement>> copies;
    std::vector<std::wstring> pending;  // the new files among `copies`
    MakeFolders(top, made, known);
    for (const auto& [e, relative] : chosen) {
      const std::wstring path = top + L"\\" + relative;
      if (e->folder) {
        MakeFolders(path, made, known);
        continue;
      }
      MakeFolders(path.substr(0, path.find_last_of(L'\\')), made, known);
      // Asked before the replacement finishes, since afterwards the path exists either way. Only
      // files that were not there before may be deleted on a failure.
      if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) pending.push_back(path);
      copies.push_back(std::make_unique<files::Replacement>(path));
      files::ReplacementSink sink(*copies.back(), kBlock);
      reader.Extract(*e, sink, step);
      sink.Flush();
      // 600 files finish as batches of 256 and 256, and the last 88 after the loop.
      if (copies.size() == kOpen) {
        for (auto& copy : copies) copy->Finish();
        copies.clear();
        written.insert(written.end(), pending.begin(), pending.end());
        pending.clear();
      }
    }
    for (auto& copy : copies) copy->Finish();
  } catch (...) {
    // The temporary copies are gone with `copies`; the files the batches before made go, and the
    // folders made for them, when empty.
    for (const std::wstring& path : written) files::DeleteHeld(path);
    // Deepest first; RemoveDirectoryW refuses a folder that is not empty, so one holding anything
    // else stays.
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(it->c_str());
    throw;
  }
}

}  // namespace kestrune::zip
