// Splitting files into lines as the text copy reads them, fed in chunks of every size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini/IniDocument.h"
#include "platform/Lines.h"

using kestrune::files::LineSplitter;
using kestrune::files::TextNormalizer;
namespace files = kestrune::files;
namespace ini = kestrune::ini;

namespace {

template <size_t N>
std::string Bytes(const char (&text)[N]) { return std::string(text, N - 1); }

// The text copy's output: every line with the file's line end.
std::string Copy(const std::string& file, size_t chunk) {
  std::string out;
  LineSplitter* self = nullptr;
  LineSplitter s([&](std::string_view line) {
    out.append(line.data(), line.size());
    out += std::string(self->LineEnd());
  });
  self = &s;
  for (size_t i = 0; i < file.size(); i += chunk)
    if (!s.Feed(std::string_view(file).substr(i, chunk))) break;
  s.Finish();
  return out;
}

// What the text copy writes, from the lines: up to the first NUL the lines each with the file's
// line end, but the line the NUL interrupts without one; then the NUL and every byte after it.
std::string TextCopyOf(const std::string& file) {
  const size_t u = kestrune::files::StartsWithUtf16Mark(file) ? 2 : 1;
  size_t nul = std::string::npos;
  for (size_t i = u == 2 ? 2 : 0; i + u <= file.size(); i += u)
    if (file[i] == '\0' && (u == 1 || file[i + 1] == '\0')) {
      nul = i;
      break;
    }
  if (nul == std::string::npos) return Copy(file, 4096);
  const std::string before = file.substr(0, nul);
  std::string head = Copy(before, 4096);
  const unsigned last = before.size() <= (u == 2 ? 2u : 0u) ? '\n'
                        : static_cast<unsigned char>(before[before.size() - u]) |
                              (u == 2 ? static_cast<unsigned char>(before.back()) << 8 : 0u);
  if (head.empty()) head = before;  // nothing but the byte-order mark before the NUL
  else if (last != '\r' && last != '\n') head.resize(head.size() - 2 * u);
  return head + file.substr(nul);
}

// The same through the rewrite that the text copy streams with.
std::string Rewrite(const std::string& file, size_t chunk) {
  std::string out;
  TextNormalizer t;
  for (size_t i = 0; i < file.size(); i += chunk)
    if (!t.Feed(std::string_view(file).substr(i, chunk), out)) break;
  t.Finish(out);
  return out;
}

TEST(LinesTest, EveryLineEndsInCrLfWhereverTheChunksBreak) {
  struct Case {
    const char* what;
    std::string file, copy;
    std::string rewrite = "<as the lines>";  // the text copy, where it differs from the lines
  };
  const Case cases[] = {
      {"empty file", "", ""},
      {"one line without an end", "a", "a\r\n"},
      {"LF, CR and CR LF ends", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"CR CR LF is two lines", "a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"LF CR is two line ends", "a\n\rb", "a\r\n\r\nb\r\n"},
      {"blank lines stay", "\r\n\r\n", "\r\n\r\n"},
      {"the last line end is not doubled", "a\r\n", "a\r\n"},
      // The lines stop at a NUL; the text copy copies the rest as it is.
      {"reading stops at a NUL", Bytes("ab\0cd\r\nef"), "ab\r\n", Bytes("ab\0cd\r\nef")},
      {"a NUL at a line's start ends without a line", Bytes("ab\r\n\0cd"), "ab\r\n", Bytes("ab\r\n\0cd")},
      {"a NUL first gives nothing", Bytes("\0ab"), "", Bytes("\0ab")},
      {"line ends before a NUL are mended, none after", Bytes("a\nb\rc\0d\ne\r"), "a\r\nb\r\nc\r\n",
       Bytes("a\r\nb\r\nc\0d\ne\r")},
      {"bytes above 127 pass", "\xE4\xF6\xFC\n\xFF", "\xE4\xF6\xFC\r\n\xFF\r\n"},
      {"UTF-16LE in 16-bit units", Bytes("\xFF\xFE" "a\0\n\0b\0\r\0\n\0\x0A\x01"),
       Bytes("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0\x0A\x01\r\0\n\0")},
      {"a half unit at the end of UTF-16LE is dropped", Bytes("\xFF\xFE" "a\0b"), Bytes("\xFF\xFE" "a\0\r\0\n\0")},
      {"UTF-16LE stops at a NUL unit, not a zero byte", Bytes("\xFF\xFE" "a\0\0\0b\0"), Bytes("\xFF\xFE" "a\0\r\0\n\0"),
       Bytes("\xFF\xFE" "a\0\0\0b\0")},
      {"UTF-16LE after a NUL unit keeps even a half unit", Bytes("\xFF\xFE" "a\0\n\0\0\0\n\0x"),
       Bytes("\xFF\xFE" "a\0\r\0\n\0"), Bytes("\xFF\xFE" "a\0\r\0\n\0\0\0\n\0x")},
      {"FF alone is not a byte-order mark", "\xFF\na", "\xFF\r\na\r\n"},
      {"long CR LF runs with a bare LF after them", std::string(40, 'a') + "\r\n" + std::string(33, 'b') + "\nc",
       std::string(40, 'a') + "\r\n" + std::string(33, 'b') + "\r\nc\r\n"},
      {"a NUL after 20 plain bytes", Bytes("0123456789abcdefghij\0rest"), "0123456789abcdefghij\r\n",
       Bytes("0123456789abcdefghij\0rest")},
      {"a NUL after 70 plain bytes in CR LF lines", std::string(33, 'a') + "\r\n" + std::string(35, 'b') + Bytes("\0x\ny"),
       std::string(33, 'a') + "\r\n" + std::string(35, 'b') + "\r\n",
       std::string(33, 'a') + "\r\n" + std::string(35, 'b') + Bytes("\0x\ny")},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      EXPECT_EQ(Copy(c.file, chunk), c.copy) << "split into lines";
      EXPECT_EQ(Rewrite(c.file, chunk), c.rewrite == "<as the lines>" ? c.copy : c.rewrite) << "rewritten";
      EXPECT_EQ(Rewrite(c.file, chunk), TextCopyOf(c.file)) << "the table's own rule";
    }
  }
}

// The streamed rewrite agrees with splitting into lines on texts of every shape, wherever the
// chunks break (a differential check over pseudo-random texts of CR, LF, NUL and letters).
TEST(LinesTest, TheRewriteAgreesWithTheLinesOnRandomTexts) {
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 300; ++round) {
    std::string file(next() % 200, 'a');
    for (char& c : file) {
      const unsigned r = next() % 100;
      c = r < 12 ? '\r' : r < 24 ? '\n' : r < 25 && round % 3 == 0 ? '\0' : static_cast<char>('a' + r % 26);
    }
    const size_t chunk = 1 + next() % 40;
    SCOPED_TRACE("round " + std::to_string(round) + ", chunk " + std::to_string(chunk));
    EXPECT_EQ(Rewrite(file, chunk), TextCopyOf(file));
  }
}

// Long runs of CR LF lines, as real files are, with a stray CR, LF or NUL here and there: the
// rewrite takes such runs in blocks, so the strays fall on and beside every block edge and every
// chunk edge, and the rewrite must still agree with the lines.
TEST(LinesTest, StrayLineEndsInLongCrLfRunsAreMendedAtEveryBlockEdge) {
  for (const bool wide : {true, false}) {
    kestrune::files::testing::UseWideScan(wide);
    SCOPED_TRACE(wide ? "wide registers" : "narrow registers");
    unsigned seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 400; ++round) {
      std::string file;
      while (file.size() < 600) {
        file.append(next() % 70, static_cast<char>('a' + next() % 26));
        file += "\r\n";
      }
      // A few strays at positions round a block edge (a multiple of 16 or 64, give or take two).
      // A NUL in every fourth round only, so that most rounds run to the end.
      const std::string strays = round % 4 == 0 ? std::string("\r\n\0", 3) : std::string("\r\n");
      for (unsigned k = 0, count = 1 + next() % 3; k < count; ++k) {
        const size_t edge = 16 * (1 + next() % 36) + next() % 5 - 2;
        if (edge < file.size()) file[edge] = strays[next() % strays.size()];
      }
      for (size_t chunk : {size_t{63}, size_t{64}, size_t{65}, size_t{128}, size_t{193}, size_t{4096}}) {
        SCOPED_TRACE("round " + std::to_string(round) + ", chunk " + std::to_string(chunk));
        ASSERT_EQ(Rewrite(file, chunk), TextCopyOf(file));
      }
    }
  }
  kestrune::files::testing::UseWideScan(true);
}

TEST(LinesTest, LongLinesAcrossManyChunksArriveWhole) {
  std::string line(100000, 'x');
  std::vector<size_t> sizes;
  LineSplitter s([&](std::string_view l) { sizes.push_back(l.size()); });
  const std::string file = line + "\r\n" + line + "\r";
  for (size_t i = 0; i < file.size(); i += 4093) s.Feed(std::string_view(file).substr(i, 4093));
  s.Finish();
  EXPECT_EQ(sizes, (std::vector<size_t>{100000, 100000}));
}

}  // namespace

TEST(LinesTest, AListIsReadAsLinesAndWrittenBackInItsOwnEncoding) {
  struct Case {
    std::string bytes;
    std::vector<std::wstring> lines;
    bool utf16;
    std::string written;  // every line with CR LF
  };
  const Case cases[] = {
      {"2\r\nC:\\a.ini\nC:\\b.ini\rlast", {L"2", L"C:\\a.ini", L"C:\\b.ini", L"last"}, false,
       "2\r\nC:\\a.ini\r\nC:\\b.ini\r\nlast\r\n"},
      {"1\r\n\r\nx\r\n", {L"1", L"", L"x"}, false, "1\r\n\r\nx\r\n"},
      {"", {}, false, ""},
      {std::string("\xFF\xFE" "1\0\r\0\n\0\xE9\0", 10), {L"1", L"\xE9"}, true, std::string("\xFF\xFE" "1\0\r\0\n\0\xE9\0\r\0\n\0", 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    bool utf16 = !c.utf16;
    EXPECT_EQ(files::DecodedLines(c.bytes, ini::Latin1Charset(), utf16), c.lines);
    EXPECT_EQ(utf16, c.utf16);
    std::string out;
    ASSERT_TRUE(files::EncodedLines(c.lines, c.utf16, ini::Latin1Charset(), out));
    EXPECT_EQ(out, c.written);
  }
  std::string out;
  EXPECT_FALSE(files::EncodedLines({L"\x4E00"}, false, ini::Latin1Charset(), out)) << "not in the code page";
}
