#pragma once
// One fuzz input for the archive reader: the input is the archive. Shared by the libFuzzer
// program and the replay test, which runs the seed corpus.
//
// The judge: the reader accepts or refuses with kestrune::Error, nothing else; every entry it
// accepts has a path made of plain parts (no empty, "." or ".." part, no '/', ':' or control
// character, not starting with a separator); and an archive whose entries all extract is written
// again by the writer (names with forward slashes) and read back with the same names, folders
// and bytes.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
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

inline std::string CheckZipInput(const unsigned char* data, size_t size) {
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

}  // namespace kestrune::fuzz
