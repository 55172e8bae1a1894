#pragma once
// One fuzz input for the streaming copies themselves: the text copy (TextCopy) and the button
// list's copy (ExtendButtonList), run through their chunked loops over a file fed in chunks of
// sizes the input picks. Shared by the libFuzzer program and the replay test, which runs the seed
// corpus.
//
// Input: a byte b (b % 8 chunk-size bytes follow, used in turn; b & 8 picks the button list), the
// chunk sizes, then the file. The judge is each copy written out from its rules here, over the
// whole file at once:
//   - the text copy: the file's units (16-bit after the UTF-16LE mark FF FE, which counts as a
//     character) with every CR, LF or CR LF written as CR LF and a last line without one given one;
//     from a NUL unit on, every byte as it is (the line the NUL is on gets no line end); a stray
//     last byte of a UTF-16LE file without a NUL dropped;
//   - the button list: the lines up to a NUL (a line the NUL cuts short counts when it holds
//     anything), the first read as a whole number and written plus one, the others as they are,
//     each with the file's line end, then the entry as a new last line; no line, or a first line
//     that is no whole number, is the conversion error.

#include <string>
#include <string_view>
#include <vector>

#include "ini/IniDocument.h"
#include "platform/Error.h"
#include "platform/Lines.h"

namespace kestrune::fuzz {

namespace detail {

class Chunks final : public files::ChunkSource {
 public:
  Chunks(std::string_view file, std::string_view sizes) : file_(file), sizes_(sizes) {}
  std::string_view Next() override {
    if (pos_ >= file_.size()) return {};
    size_t size = sizes_.empty() ? 1 : static_cast<unsigned char>(sizes_[turn_++ % sizes_.size()]);
    if (size == 0) size = 1;
    const std::string_view chunk = file_.substr(pos_, size);
    pos_ += chunk.size();
    return chunk;
  }

 private:
  std::string_view file_, sizes_;
  size_t pos_ = 0, turn_ = 0;
};

class Collect final : public files::ByteSink {
 public:
  void Put(const char* data, size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

inline size_t UnitOf(std::string_view file) {
  return file.size() >= 2 && static_cast<unsigned char>(file[0]) == 0xFF && static_cast<unsigned char>(file[1]) == 0xFE ? 2 : 1;
}

inline unsigned UnitAt(std::string_view file, size_t i, size_t u) {
  return u == 1 ? static_cast<unsigned char>(file[i])
                : static_cast<unsigned char>(file[i]) | (static_cast<unsigned char>(file[i + 1]) << 8);
}

inline std::string RuleTextCopy(std::string_view file) {
  const size_t u = UnitOf(file);
  const std::string end = u == 2 ? std::string("\r\0\n\0", 4) : std::string("\r\n");
  std::string out;
  bool open = false;
  for (size_t i = 0; i + u <= file.size(); i += u) {
    const unsigned c = UnitAt(file, i, u);
    if (c == 0) return out + std::string(file.substr(i));
    if (c == '\r' || c == '\n') {
      out += end;
      open = false;
      if (c == '\r' && i + 2 * u <= file.size() && UnitAt(file, i + u, u) == '\n') i += u;
      continue;
    }
    out.append(file.substr(i, u));
    open = true;
  }
  if (open) out += end;
  return out;
}

// The lines the button list's copy reads, each without its line end.
inline std::vector<std::string> RuleLines(std::string_view file) {
  const size_t u = UnitOf(file);
  std::vector<std::string> lines;
  size_t start = 0, i = 0;
  for (; i + u <= file.size(); i += u) {
    const unsigned c = UnitAt(file, i, u);
    if (c == 0) {
      if (i > start) lines.emplace_back(file.substr(start, i - start));
      return lines;
    }
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(file.substr(start, i - start));
    if (c == '\r' && i + 2 * u <= file.size() && UnitAt(file, i + u, u) == '\n') i += u;
    start = i + u;
  }
  if (i > start) lines.emplace_back(file.substr(start, i - start));
  return lines;
}

inline const std::wstring& ListEntry() {
  static const std::wstring entry = L"C:\\Program Files\\Opera\\Buttons\\K\x00E4se_buttons.ini";
  return entry;
}

// The button list by its rules; false for the conversion error.
inline bool RuleList(std::string_view file, std::string& out) {
  const size_t u = UnitOf(file);
  const std::vector<std::string> lines = RuleLines(file);
  if (lines.empty()) return false;
  std::wstring count;
  std::string_view first = lines.front();
  if (u == 2) first.remove_prefix(2);
  for (size_t i = 0; i + u <= first.size(); i += u) count.push_back(static_cast<wchar_t>(UnitAt(first, i, u)));
  long long next;
  try {
    next = static_cast<long long>(StrToInt(count)) + 1;
  } catch (const Error&) {
    return false;
  }
  auto encode = [&](const std::wstring& text) {
    std::string e;
    for (wchar_t c : text) {
      e.push_back(static_cast<char>(c & 0xFF));
      if (u == 2) e.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return e;
  };
  const std::string end = u == 2 ? std::string("\r\0\n\0", 4) : std::string("\r\n");
  out = (u == 2 ? std::string("\xFF\xFE") : std::string()) + encode(std::to_wstring(next)) + end;
  for (size_t i = 1; i < lines.size(); ++i) out += lines[i] + end;
  out += encode(ListEntry()) + end;
  return true;
}

}  // namespace detail

// Returns an empty text when every check holds, else what failed.
inline std::string CheckCopyInput(const unsigned char* data, size_t size) {
  using namespace detail;
  if (size == 0) return {};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t n = static_cast<unsigned char>(input[0]) % 8;
  const bool list = (static_cast<unsigned char>(input[0]) & 8) != 0;
  if (size < 1 + n) return {};
  const std::string_view sizes = input.substr(1, n), file = input.substr(1 + n);

  if (!list) {
    Chunks in(file, sizes);
    Collect out;
    files::CopyText(in, out);
    if (out.bytes != RuleTextCopy(file)) return "the text copy is not the file as its rules copy it";
    return {};
  }
  std::string want;
  const bool converts = RuleList(file, want);
  Chunks in(file, sizes);
  std::string got;
  try {
    got = files::ExtendedList(in, ListEntry(), ini::Latin1Charset());
  } catch (const Error&) {
    return converts ? "the button list's copy failed on a list its rules copy" : "";
  }
  if (!converts) return "the button list's copy took a list whose count is no whole number";
  if (got != want) return "the button list's copy is not the list as its rules copy it";
  return {};
}

}  // namespace kestrune::fuzz
