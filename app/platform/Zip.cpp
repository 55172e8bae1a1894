#include "platform/Zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/LetterCase.h"

namespace kestrune::zip {

namespace {

constexpr std::size_t kBlock = 256u << 10;
constexpr std::uint64_t kMax32 = 0xFFFFFFFFull;
constexpr std::uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50,
                        kDescriptorSig = 0x08074b50, kZip64LocatorSig = 0x07064b50;
constexpr std::uint16_t kFlagEncrypted = 1, kFlagDescriptor = 1 << 3, kFlagUtf8 = 1 << 11;
constexpr std::size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
// Deflate cannot expand its input by more than this (258 bytes from a code of two bits or so).
constexpr std::uint64_t kMaxInflateRatio = 1032;

void Le(std::string& s, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t Get(const char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

Error Damaged(const std::wstring& what) { return Error(L"The archive is damaged (" + what + L")"); }
Error TooLarge() { return Error(L"The archive is too large for the zip format (4 GB or 65535 entries)"); }
std::wstring Wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

bool IsDevice(std::wstring part) {
  // Windows takes the name before the first dot, less trailing blanks, as the device.
  part = part.substr(0, part.find(L'.'));
  while (!part.empty() && part.back() == L' ') part.pop_back();
  for (auto& c : part) c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
  static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* n : kNames)
    if (part == n) return true;
  if (part.size() == 4 && (part.compare(0, 3, L"COM") == 0 || part.compare(0, 3, L"LPT") == 0)) {
    const wchar_t d = part[3];
    return (d >= L'0' && d <= L'9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
  }
  return false;
}

}  // namespace



bool PathSet::Insert(const std::wstring& path, bool folder) {
  const std::wstring key = fold::FileName(path);
  if (files_.count(key) || folders_.count(key) || (!folder && parents_.count(key))) return false;
  for (size_t slash = key.find(L'\\'); slash != std::wstring::npos; slash = key.find(L'\\', slash + 1)) {
    if (files_.count(key.substr(0, slash))) return false;
    parents_.insert(key.substr(0, slash));
  }
  (folder ? folders_ : files_).insert(key);
  return true;
}

DosTime ToDosTime(int year, int month, int day, int hour, int minute, int second) {
  year = std::clamp(year, 1980, 2107);
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, 31);
  hour = std::clamp(hour, 0, 23);
  minute = std::clamp(minute, 0, 59);
  second = std::clamp(second, 0, 59);
  DosTime t;
  t.date = static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  t.time = static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  return t;
}

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
  while (!bytes.empty()) {
    const uInt n = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), n));
    bytes.remove_prefix(n);
  }
  return crc;
}

std::optional<std::wstring> SafeEntryPath(std::string_view name) {
  auto wide = files::FromUtf8(name);
  if (!wide || wide->empty()) return std::nullopt;
  std::wstring s = *wide;
  std::replace(s.begin(), s.end(), L'\\', L'/');
  if (s.back() == L'/') s.pop_back();
  if (s.empty() || s.front() == L'/') return std::nullopt;
  std::wstring out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(s.find(L'/', start), s.size());
    const std::wstring part = s.substr(start, end - start);
    if (part.empty() || part == L"." || part == L".." || part.back() == L'.' || part.back() == L' ' || IsDevice(part))
      return std::nullopt;
    for (wchar_t c : part)
      if (c < 0x20 || c == 0x7F || std::wcschr(L"<>:\"|?*", c)) return std::nullopt;
    if (!out.empty()) out += L'\\';
    out += part;
    if (end == s.size()) return out;
    start = end + 1;
  }
}

// --- Writer ---

struct Writer::Record {
  std::string name;
  std::uint16_t flags = kFlagUtf8, method = 0;
  DosTime time;
  std::uint32_t crc = 0;
  std::uint64_t compressed = 0, size = 0, offset = 0;
  bool folder = false;
};

namespace {

// Raw deflate of one entry, its output gathered in `out`.
class Deflater {
 public:
  explicit Deflater(int level) {
    if (deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw Error(L"Unable to start compression");
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  void Run(std::string_view in, int flush, std::string& out) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
    // Room for what this input can become at most, so that a small entry is not given a block.
    const std::size_t room = std::clamp<std::size_t>(deflateBound(&z_, static_cast<uLong>(in.size())), 64, kBlock / 2);
    do {
      const std::size_t at = out.size();
      out.resize(at + room);
      z_.next_out = reinterpret_cast<Bytef*>(&out[at]);
      z_.avail_out = static_cast<uInt>(room);
      const int rc = deflate(&z_, flush);
      out.resize(out.size() - z_.avail_out);
      if (rc == Z_STREAM_ERROR) throw Error(L"Compression failed");
      if (rc == Z_STREAM_END) return;
    } while (z_.avail_in > 0 || z_.avail_out == 0);
  }

 private:
  z_stream z_{};
};

}  // namespace

Writer::Writer(files::ByteSink& out, int level) : out_(out), level_(std::clamp(level, 0, 9)) {}
Writer::~Writer() = default;

void Writer::SetProgress(std::uint64_t total, Progress progress) {
  total_ = total;
  progress_ = std::move(progress);
}

void Writer::Consumed(std::size_t bytes) {
  done_ += bytes;
  if (progress_ && !progress_(done_, std::max(total_, done_))) throw Cancelled();
}

void Writer::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  out_.Put(bytes.data(), bytes.size());
  offset_ += bytes.size();
}

void Writer::Header(const Record& r) {
  if (finished_) throw Error(L"The archive is finished already");
  if (records_.size() >= 0xFFFF || r.offset > kMax32) throw TooLarge();
  if (!paths_.Insert(*SafeEntryPath(r.name), r.folder)) throw Error(L"Two entries of one name in the archive");
  std::string h;
  h.reserve(kLocalSize + r.name.size());
  Le(h, kLocalSig, 4);
  Le(h, 20, 2);
  Le(h, r.flags, 2);
  Le(h, r.method, 2);
  Le(h, r.time.time, 2);
  Le(h, r.time.date, 2);
  const bool later = r.flags & kFlagDescriptor;
  Le(h, later ? 0 : r.crc, 4);
  Le(h, later ? 0 : r.compressed, 4);
  Le(h, later ? 0 : r.size, 4);
  Le(h, r.name.size(), 2);
  Le(h, 0, 2);
  h += r.name;
  Put(h);
}

namespace {
void CheckName(std::string_view name, bool folder) {
  const bool slashEnd = !name.empty() && name.back() == '/';
  if (name.find('\\') != std::string_view::npos || !SafeEntryPath(name) || slashEnd != folder || name.size() > 0xFFFF)
    throw Error(L"Refused name for an archive entry");
}
}  // namespace

Prepared Prepare(std::string_view name, std::string_view bytes, DosTime time, int level) {
  CheckName(name, false);
  Prepared p;
  p.name = std::string(name);
  p.time = time;
  p.size = bytes.size();
  p.crc = Crc32(0, bytes);
  Deflater z(std::clamp(level, 0, 9));
  z.Run(bytes, Z_FINISH, p.data);
  p.method = 8;
  if (p.data.size() >= bytes.size()) {
    p.method = 0;
    p.data.assign(bytes.data(), bytes.size());
  }
  return p;
}

void Writer::Add(std::string_view name, std::string_view bytes, DosTime time) { Add(Prepare(name, bytes, time, level_)); }

void Writer::Add(Prepared entry) {
  CheckName(entry.name, false);
  if (entry.size > kMax32 || entry.data.size() > kMax32) throw TooLarge();
  Record r;
  r.name = std::move(entry.name);
  r.time = entry.time;
  r.offset = offset_;
  r.method = entry.method;
  r.crc = entry.crc;
  r.size = entry.size;
  r.compressed = entry.data.size();
  Header(r);
  Put(entry.data);
  records_.push_back(std::move(r));
  Consumed(entry.size);
}

void Writer::AddFolder(std::string_view name, DosTime time) {
  CheckName(name, true);
  Record r;
  r.name = std::string(name);
  r.time = time;
  r.offset = offset_;
  r.folder = true;
  r.crc = 0;
  Header(r);
  records_.push_back(std::move(r));
}

void Writer::Add(std::string_view name, files::ChunkSource& source, DosTime time) {
  CheckName(name, false);
  Record r;
  r.name = std::string(name);
  r.time = time;
  r.offset = offset_;
  r.method = 8;
  if (finished_) throw Error(L"The archive is finished already");

  // The first block (or the whole entry when it is short) decides between deflate and store.
  std::string first;
  std::string_view piece;
  bool ended = false;
  while (first.size() < kBlock) {
    piece = source.Next();
    if (piece.empty()) {
      ended = true;
      break;
    }
    first.append(piece.data(), piece.size());
  }
  r.crc = Crc32(0, first);
  r.size = first.size();
  Consumed(first.size());
  Deflater z(level_);
  std::string packed;
  z.Run(first, ended ? Z_FINISH : Z_SYNC_FLUSH, packed);
  const bool store = packed.size() >= first.size();
  if (store) r.method = 0;
  if (ended) {
    r.compressed = store ? first.size() : packed.size();
    Header(r);
    Put(store ? std::string_view(first) : std::string_view(packed));
    records_.push_back(std::move(r));
    return;
  }
  r.flags |= kFlagDescriptor;
  Header(r);
  Put(store ? std::string_view(first) : std::string_view(packed));
  r.compressed = store ? first.size() : packed.size();
  first.clear();
  while (true) {
    piece = source.Next();
    const bool last = piece.empty();
    if (!last) {
      r.crc = Crc32(r.crc, piece);
      r.size += piece.size();
      if (r.size > kMax32) throw TooLarge();
      Consumed(piece.size());
    }
    if (store) {
      Put(piece);
      r.compressed += piece.size();
    } else {
      packed.clear();
      z.Run(piece, last ? Z_FINISH : Z_NO_FLUSH, packed);
      Put(packed);
      r.compressed += packed.size();
    }
    if (r.compressed > kMax32) throw TooLarge();
    if (last) break;
  }
  std::string d;
  Le(d, kDescriptorSig, 4);
  Le(d, r.crc, 4);
  Le(d, r.compressed, 4);
  Le(d, r.size, 4);
  Put(d);
  records_.push_back(std::move(r));
}

void Writer::Finish() {
  if (finished_) return;
  const std::uint64_t start = offset_;
  std::string c;
  for (const Record& r : records_) {
    Le(c, kCentralSig, 4);
    Le(c, 20, 2);  // made by: FAT attributes, format 2.0
    Le(c, 20, 2);
    Le(c, r.flags, 2);
    Le(c, r.method, 2);
    Le(c, r.time.time, 2);
    Le(c, r.time.date, 2);
    Le(c, r.crc, 4);
    Le(c, r.compressed, 4);
    Le(c, r.size, 4);
    Le(c, r.name.size(), 2);
    Le(c, 0, 2);
    Le(c, 0, 2);
    Le(c, 0, 2);
    Le(c, 0, 2);
    Le(c, r.folder ? 0x10 : 0x20, 4);  // the folder or archive attribute
    Le(c, r.offset, 4);
    c += r.name;
    if (c.size() >= kBlock) {
      Put(c);
      c.clear();
    }
  }
  Put(c);
  const std::uint64_t size = offset_ - start;
  if (start > kMax32 || size > kMax32 || offset_ > kMax32) throw TooLarge();
  std::string e;
  Le(e, kEndSig, 4);
  Le(e, 0, 2);
  Le(e, 0, 2);
  Le(e, records_.size(), 2);
  Le(e, records_.size(), 2);
  Le(e, size, 4);
  Le(e, start, 4);
  Le(e, 0, 2);
  Put(e);
  finished_ = true;
}

// --- Reader ---

void BytesInput::ReadAt(std::uint64_t offset, char* out, std::size_t size) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) throw Damaged(L"cut short");
  std::memcpy(out, bytes_.data() + offset, size);
}

namespace {
std::string ReadString(Input& in, std::uint64_t offset, std::size_t size) {
  std::string s(size, '\0');
  if (size) in.ReadAt(offset, &s[0], size);
  return s;
}
}  // namespace

Reader::Reader(Input& in, std::uint64_t sizeLimit) : in_(in) {
  const std::uint64_t fileSize = in.Size();
  if (fileSize < kEndSize) throw Error(L"Not a zip archive");
  // The end record: the last one whose comment reaches the end of the file exactly.
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, kEndSize + 0xFFFF);
  const std::string tail = ReadString(in, fileSize - tailSize, static_cast<std::size_t>(tailSize));
  std::size_t at = std::string::npos;
  for (std::size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
    if (Get(&tail[i], 4) == kEndSig && i + kEndSize + Get(&tail[i + 20], 2) == tail.size()) {
      at = i;
      break;
    }
  }
  if (at == std::string::npos) throw Error(L"Not a zip archive (no end record)");
  const char* e = &tail[at];
  const std::uint64_t endOffset = fileSize - tailSize + at;
  const std::uint32_t count = Get(e + 10, 2), cdSize = Get(e + 12, 4), cdOffset = Get(e + 16, 4);
  if (at >= 20 && Get(&tail[at - 20], 4) == kZip64LocatorSig) throw Error(L"ZIP64 archives are not supported");
  if (Get(e + 4, 2) != 0 || Get(e + 6, 2) != 0 || Get(e + 8, 2) != count) throw Error(L"Split archives are not supported");
  if (std::uint64_t(cdOffset) + cdSize > endOffset) throw Damaged(L"central directory out of range");
  if (std::uint64_t(count) * kCentralSize > cdSize) throw Damaged(L"central directory too short");

  const std::string cd = ReadString(in, cdOffset, cdSize);
  struct Span {
    std::uint64_t from, to;
  };
  std::vector<Span> spans;
  PathSet paths;
  std::size_t p = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (p + kCentralSize > cd.size() || Get(&cd[p], 4) != kCentralSig) throw Damaged(L"central directory");
    const char* h = &cd[p];
    const std::uint16_t flags = Get(h + 8, 2);
    Entry entry;
    entry.method = Get(h + 10, 2);
    entry.time.time = Get(h + 12, 2);
    entry.time.date = Get(h + 14, 2);
    entry.crc = Get(h + 16, 4);
    entry.compressedSize = Get(h + 20, 4);
    entry.size = Get(h + 24, 4);
    const std::size_t nameLen = Get(h + 28, 2), extraLen = Get(h + 30, 2), commentLen = Get(h + 32, 2);
    const std::uint32_t local = Get(h + 42, 4);
    if (p + kCentralSize + nameLen + extraLen + commentLen > cd.size()) throw Damaged(L"central directory");
    entry.name = cd.substr(p + kCentralSize, nameLen);
    p += kCentralSize + nameLen + extraLen + commentLen;

    const std::wstring shown = files::FromUtf8(entry.name).value_or(Wide("?"));
    if (flags & (kFlagEncrypted | (1 << 6)) || entry.method == 99) throw Error(L"Encrypted entry in the archive: " + shown);
    if (entry.method != 0 && entry.method != 8) throw Error(L"Unsupported compression method in the archive: " + shown);
    if (entry.compressedSize == kMax32 || entry.size == kMax32 || local == kMax32)
      throw Error(L"ZIP64 archives are not supported");
    const auto path = SafeEntryPath(entry.name);
    if (!path) throw Error(L"Unsafe name in the archive: " + shown);
    entry.path = *path;
    entry.folder = entry.name.back() == '/' || entry.name.back() == '\\';
    if (!paths.Insert(entry.path, entry.folder)) throw Error(L"Two entries of one name in the archive: " + shown);
    if (entry.method == 0 && entry.compressedSize != entry.size) throw Damaged(L"sizes of " + shown);
    if (entry.folder && entry.size != 0) throw Damaged(L"a folder with data: " + shown);
    if (entry.size > sizeLimit) throw Error(L"An entry of the archive is too large: " + shown);
    if (entry.method == 8 && entry.size > entry.compressedSize * kMaxInflateRatio + 64)
      throw Damaged(L"sizes of " + shown);

    // The local header must agree with the directory.
    if (std::uint64_t(local) + kLocalSize > cdOffset) throw Damaged(L"local header out of range: " + shown);
    char lh[kLocalSize];
    in.ReadAt(local, lh, kLocalSize);
    const std::uint16_t localFlags = Get(lh + 6, 2);
    if (Get(lh, 4) != kLocalSig || Get(lh + 8, 2) != entry.method || (localFlags & ~kFlagUtf8) != (flags & ~kFlagUtf8) ||
        Get(lh + 26, 2) != nameLen)
      throw Damaged(L"local header of " + shown);
    if (!(flags & kFlagDescriptor) &&
        (Get(lh + 14, 4) != entry.crc || Get(lh + 18, 4) != entry.compressedSize || Get(lh + 22, 4) != entry.size))
      throw Damaged(L"local header of " + shown);
    const std::uint64_t localExtra = Get(lh + 28, 2);
    entry.dataOffset = std::uint64_t(local) + kLocalSize + nameLen + localExtra;
    if (entry.dataOffset + entry.compressedSize > cdOffset) throw Damaged(L"data out of range: " + shown);
    if (ReadString(in, local + kLocalSize, nameLen) != entry.name) throw Damaged(L"local header of " + shown);
    spans.push_back({local, entry.dataOffset + entry.compressedSize});
    entries_.push_back(std::move(entry));
  }
  if (p != cd.size()) throw Damaged(L"central directory");
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i].from < spans[i - 1].to) throw Damaged(L"overlapping entries");
}

void Reader::Extract(const Entry& entry, files::ByteSink& out, const std::function<bool(std::size_t)>& step) const {
  const std::wstring shown = files::FromUtf8(entry.name).value_or(Wide("?"));
  std::string in, buffer;
  std::uint64_t read = 0, written = 0;
  std::uint32_t crc = 0;
  auto give = [&](const char* data, std::size_t size) {
    written += size;
    if (written > entry.size) throw Damaged(L"data of " + shown + L" longer than its size");
    crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
    out.Put(data, size);
  };
  auto next = [&]() {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, entry.compressedSize - read));
    in.resize(n);
    if (n) in_.ReadAt(entry.dataOffset + read, &in[0], n);
    read += n;
    if (step && !step(n)) throw Cancelled();
  };
  if (entry.method == 0) {
    while (read < entry.compressedSize) {
      next();
      give(in.data(), in.size());
    }
  } else {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw Error(L"Unable to start decompression");
    struct End {
      z_stream& z;
      ~End() { inflateEnd(&z); }
    } end{z};
    // One byte beyond the declared size shows an entry that inflates to more.
    buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, entry.size + 1)));
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
      if (z.avail_in == 0) {
        if (read == entry.compressedSize) throw Damaged(L"data of " + shown + L" cut short");
        next();
        z.next_in = reinterpret_cast<Bytef*>(&in[0]);
        z.avail_in = static_cast<uInt>(in.size());
      }
      z.next_out = reinterpret_cast<Bytef*>(&buffer[0]);
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && (rc != Z_BUF_ERROR || (z.avail_in > 0 && z.avail_out > 0)))
        throw Damaged(L"data of " + shown);
      give(buffer.data(), buffer.size() - z.avail_out);
    }
  }
  if (written != entry.size) throw Damaged(L"data of " + shown + L" shorter than its size");
  if (crc != entry.crc) throw Damaged(L"CRC of " + shown);
}

}  // namespace kestrune::zip
