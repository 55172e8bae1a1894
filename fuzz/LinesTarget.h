#pragma once
// One fuzz input for the line splitting of the text copy: a file fed in chunks of sizes the input
// picks. Shared by the libFuzzer program and the replay test, which runs the seed corpus.
//
// Input: n = first byte % 8, then n bytes of chunk sizes (used in turn; n = 0 feeds byte by byte),
// then the file. The checks: the lines do not depend on the chunks; they are the lines a plain
// scan of the whole file finds (CR, LF or CR LF end a line, a NUL ends the text, UTF-16LE after
// its byte-order mark in 16-bit units); no line holds a line end or a NUL; the lines written with
// the file's line end read back as the same lines, and the text copy's rewrite of the file, fed in
// the same chunks, is exactly that up to the first NUL, and the file's own bytes from there on.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Lines.h"

namespace kestrune::fuzz {

namespace detail {

struct Split {
  std::vector<std::string> lines;
  size_t unit = 0;
};

inline Split SplitInChunks(std::string_view file, std::string_view sizes) {
  Split out;
  files::LineSplitter splitter([&](std::string_view line) { out.lines.emplace_back(line); });
  // A size of 0 feeds an empty chunk; sizes that are all 0 feed byte by byte.
  if (sizes.find_first_not_of('\0') == std::string_view::npos) sizes = {};
  size_t pos = 0, turn = 0;
  while (pos < file.size()) {
    const size_t size = sizes.empty() ? 1 : static_cast<unsigned char>(sizes[turn++ % sizes.size()]);
    const std::string_view chunk = file.substr(pos, size);
    pos += chunk.size();
    if (!splitter.Feed(chunk)) break;
  }
  splitter.Finish();
  out.unit = splitter.unit();
  return out;
}

// The lines of the whole file, found unit by unit.
inline Split ScanLines(std::string_view file) {
  Split out;
  out.unit = file.size() >= 2 && static_cast<unsigned char>(file[0]) == 0xFF && static_cast<unsigned char>(file[1]) == 0xFE ? 2 : 1;
  const size_t u = out.unit;
  auto unitAt = [&](size_t i) -> unsigned {
    return u == 1 ? static_cast<unsigned char>(file[i])
                  : static_cast<unsigned char>(file[i]) | (static_cast<unsigned char>(file[i + 1]) << 8);
  };
  const size_t whole = file.size() - file.size() % u;
  size_t start = 0, i = 0;
  for (; i < whole; i += u) {
    const unsigned c = unitAt(i);
    if (c == 0) {
      if (i > start) out.lines.emplace_back(file.substr(start, i - start));
      return out;
    }
    if (c != '\r' && c != '\n') continue;
    out.lines.emplace_back(file.substr(start, i - start));
    if (c == '\r' && i + u < whole && unitAt(i + u) == '\n') i += u;
    start = i + u;
  }
  // A stray half unit at the end of a UTF-16 file is no character.
  if (whole > start) out.lines.emplace_back(file.substr(start, whole - start));
  return out;
}

inline std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < 64; ++i) {
    out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
    out += digits[static_cast<unsigned char>(bytes[i]) & 15];
  }
  return out;
}

}  // namespace detail

// Returns an empty text when every check holds, else what failed.
inline std::string CheckLinesInput(const unsigned char* data, size_t size) {
  using namespace detail;
  if (size == 0) return {};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t n = static_cast<unsigned char>(input[0]) % 8;
  if (size < 1 + n) return {};
  const std::string_view sizes = input.substr(1, n), file = input.substr(1 + n);

  const Split whole = [&] {
    Split s;
    files::LineSplitter splitter([&](std::string_view line) { s.lines.emplace_back(line); });
    splitter.Feed(file);
    splitter.Finish();
    s.unit = splitter.unit();
    return s;
  }();
  const Split chunked = SplitInChunks(file, sizes);
  if (chunked.unit != whole.unit) return "the unit depends on the chunks";
  if (chunked.lines != whole.lines) return "the lines depend on the chunks";

  const Split scanned = ScanLines(file);
  if (whole.unit != scanned.unit) return "the unit is not the file's";
  if (whole.lines != scanned.lines) {
    std::string why = "the lines differ from a plain scan:";
    for (size_t i = 0; i < whole.lines.size() || i < scanned.lines.size(); ++i) {
      const std::string got = i < whole.lines.size() ? Hex(whole.lines[i]) : "-";
      const std::string want = i < scanned.lines.size() ? Hex(scanned.lines[i]) : "-";
      if (got != want) return why + " line " + std::to_string(i) + " is " + got + ", not " + want;
    }
    return why;
  }

  const size_t u = whole.unit;
  for (const std::string& line : whole.lines) {
    if (line.size() % u != 0) return "a line holds half a unit";
    for (size_t i = 0; i + u <= line.size(); i += u) {
      const unsigned c = u == 1 ? static_cast<unsigned char>(line[i])
                                : static_cast<unsigned char>(line[i]) | (static_cast<unsigned char>(line[i + 1]) << 8);
      if (c == '\r' || c == '\n') return "a line holds a line end";
      if (c == 0) return "a line holds a NUL";
    }
  }

  // The copy: every line followed by the file's line end, the last one included.
  std::string copy;
  for (const std::string& line : whole.lines) copy += line + (u == 2 ? std::string("\r\0\n\0", 4) : std::string("\r\n"));
  // The text copy's rewrite, fed in the same chunks, writes exactly that up to the first NUL (the
  // line the NUL interrupts without its line end), then the NUL and every byte after it as they are.
  std::string expected = copy;
  {
    size_t nul = std::string::npos;
    for (size_t i = 0; i + u <= file.size(); i += u)
      if (file[i] == '\0' && (u == 1 || file[i + 1] == '\0') && !(u == 2 && i == 0)) {
        nul = i;
        break;
      }
    if (nul != std::string::npos) {
      const unsigned before = nul < u ? '\n'
                              : u == 1 ? static_cast<unsigned char>(file[nul - 1])
                                       : static_cast<unsigned char>(file[nul - 2]) | (static_cast<unsigned char>(file[nul - 1]) << 8);
      const bool interrupted = nul > 0 && before != '\r' && before != '\n' && !whole.lines.empty();
      if (interrupted) expected.resize(expected.size() - 2 * u);
      expected += file.substr(nul);
    }
  }
  {
    std::string rewritten;
    files::TextNormalizer text;
    const std::string_view steps = sizes.find_first_not_of('\0') == std::string_view::npos ? std::string_view() : sizes;
    size_t pos = 0, turn = 0;
    while (pos < file.size()) {
      const size_t size = steps.empty() ? 1 : static_cast<unsigned char>(steps[turn++ % steps.size()]);
      const std::string_view chunk = file.substr(pos, size);
      pos += chunk.size();
      if (!text.Feed(chunk, rewritten)) break;
    }
    text.Finish(rewritten);
    if (rewritten != expected) return "the rewrite differs from the lines: " + Hex(rewritten) + ", not " + Hex(expected);
  }
  const Split again = SplitInChunks(copy, sizes);
  if (!whole.lines.empty() && again.unit != u) return "the copy changes the unit";
  if (again.lines != whole.lines) return "the copy does not read back as the same lines";
  return {};
}

}  // namespace kestrune::fuzz
