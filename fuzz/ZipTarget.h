#pragma once
// One fuzz input for the archive reader and writer. Shared by the libFuzzer program and the
// replay test, which runs the seed corpus.
//
// Input: an archive; or 'W', then an offset (2 bytes, little-endian) and a byte to flip there,
// a compression level, and entries to write, each a name length (one byte, up to 63), the name
// (ending in '/' for a folder), a content length (one byte) and the content, which the writer
// writes; the archive is read back, then flipped at the offset and judged as an archive.
//
// The judge of an archive: the reader accepts or refuses with kestrune::Error, nothing else;
// every entry it accepts has a path made of plain parts (no empty, "." or ".." part, no '/', ':'
// or control character, not starting with a separator); and an archive whose entries all extract
// is written again by the writer (names with forward slashes) and read back with the same names,
// folders and bytes. Of the writer: it accepts or refuses each entry with Error, and what it
// wrote reads back as written.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/LetterCase.h"
#include "platform/Zip.h"

namespace kestrune::fuzz {

namespace detail {

class ZipCollect final : public files::ByteSink {
 public:
  void Put(const char* data, size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

inline bool PlainPath(const std::wstring& path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(path.find(L'\\', start), path.size());
    const std::wstring part = path.substr(start, end - start);
    if (part.empty() || part == L"." || part == L"..") return false;
    for (wchar_t c : part)
      if (c < 0x20 || c == L'/' || c == L':') return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

struct Item {
  std::string name;
  bool folder;
  std::string bytes;
};

// The entries of an archive, or false when the reader refuses it (on opening or extracting).
inline bool ReadAll(std::string_view archive, std::vector<Item>& items, std::string& failure) {
  try {
    zip::BytesInput in(archive);
    const zip::Reader reader(in, 1u << 22);
    for (const zip::Entry& e : reader.entries()) {
      if (!PlainPath(e.path)) {
        failure = "accepted an entry whose path escapes: " + e.name;
        return false;
      }
      ZipCollect out;
      reader.Extract(e, out);
      if (out.bytes.size() != e.size) failure = "extracted size differs from the declared size: " + e.name;
      items.push_back({e.name, e.folder, out.bytes});
    }
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace detail

inline std::string CheckArchive(const unsigned char* data, size_t size) {
  using namespace detail;
  std::string failure;
  std::vector<Item> items;
  if (!ReadAll(std::string_view(reinterpret_cast<const char*>(data), size), items, failure)) return failure;
  if (!failure.empty()) return failure;

  ZipCollect rewritten;
  try {
    zip::Writer w(rewritten, size % 10);
    for (auto& item : items) {
      for (auto& c : item.name) c = c == '\\' ? '/' : c;
      if (item.folder) {
        if (item.name.back() != '/') item.name += '/';
        w.AddFolder(item.name);
      } else {
        w.Add(item.name, item.bytes);
      }
    }
    w.Finish();
  } catch (const Error& e) {
    return std::string("the writer refused what the reader accepted: ") + e.what();
  }
  std::vector<Item> again;
  if (!ReadAll(rewritten.bytes, again, failure)) return failure.empty() ? "the rewritten archive was refused" : failure;
  if (again.size() != items.size()) return "the rewritten archive has another number of entries";
  for (size_t i = 0; i < items.size(); ++i) {
    if (again[i].name != items[i].name || again[i].folder != items[i].folder) return "a name changed: " + items[i].name;
    if (again[i].bytes != items[i].bytes) return "bytes changed: " + items[i].name;
  }
  return "";
}

namespace detail {

inline std::string CheckWriter(const unsigned char* data, size_t size) {
  if (size < 5) return "";
  const size_t flipAt = data[1] | (data[2] << 8);
  const unsigned char flip = data[3];
  const int level = data[4] % 10;
  std::vector<Item> written;
  ZipCollect archive;
  try {
    zip::Writer w(archive, level);
    for (size_t at = 5; at < size;) {
      const size_t nameLen = data[at++] % 64;
      if (at + nameLen >= size) break;
      Item item{std::string(reinterpret_cast<const char*>(data + at), nameLen), false, ""};
      at += nameLen;
      const size_t declared = data[at++];
      const size_t contentLen = std::min(declared, size - at);
      item.bytes.assign(reinterpret_cast<const char*>(data + at), contentLen);
      at += contentLen;
      item.folder = !item.name.empty() && item.name.back() == '/';
      // Refused exactly when the name is not a safe one written with forward slashes, or its
      // path clashes with an entry written before.
      bool refuse = item.name.find('\\') != std::string::npos || !zip::SafeEntryPath(item.name);
      const std::wstring path = refuse ? L"" : fold::FileName(*zip::SafeEntryPath(item.name));
      for (const Item& before : written) {
        if (refuse) break;
        const std::wstring other = fold::FileName(*zip::SafeEntryPath(before.name));
        auto under = [](const std::wstring& inner, const std::wstring& outer) {
          return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == L'\\';
        };
        refuse = other == path || (!before.folder && under(path, other)) || (!item.folder && under(other, path));
      }
      bool refused = false;
      try {
        if (item.folder) {
          item.bytes.clear();
          w.AddFolder(item.name);
        } else {
          w.Add(item.name, item.bytes);
        }
      } catch (const Error&) {
        refused = true;
      }
      if (refused != refuse) return std::string(refused ? "the writer refused " : "the writer took ") + item.name;
      if (!refused) written.push_back(item);
    }
    w.Finish();
  } catch (const Error& e) {
    return std::string("the writer failed: ") + e.what();
  }
  std::string failure;
  std::vector<Item> read;
  if (!ReadAll(archive.bytes, read, failure)) return failure.empty() ? "what the writer wrote was refused" : failure;
  if (read.size() != written.size()) return "another number of entries read than written";
  for (size_t i = 0; i < read.size(); ++i)
    if (read[i].name != written[i].name || read[i].folder != written[i].folder || read[i].bytes != written[i].bytes)
      return "an entry read differs from the one written: " + written[i].name;
  std::string damaged = archive.bytes;
  if (flip && !damaged.empty()) damaged[flipAt % damaged.size()] ^= static_cast<char>(flip);
  return CheckArchive(reinterpret_cast<const unsigned char*>(damaged.data()), damaged.size());
}

}  // namespace detail

inline std::string CheckZipInput(const unsigned char* data, size_t size) {
  if (size > 0 && data[0] == 'W') return detail::CheckWriter(data, size);
  return CheckArchive(data, size);
}

}  // namespace kestrune::fuzz
