#include "platform/Lines.h"

#include "ini/IniDocument.h"
#include "platform/Error.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kestrune::files {

namespace {

#if defined(__SSE2__)
// Runs of clean 64-byte blocks: every CR followed by its LF, and no other CR, LF or NUL. From `i`,
// returns the start of the first block that is not clean (or where fewer than 64 bytes are left).
// `carry`: the byte before `i` is a CR whose LF must open the block; `lineEnd`: just after the last
// LF passed over, unchanged when there is none. Most text is one such run per chunk, so the wider
// registers of the processors that have them halve the work of the scan.
using CleanRun = size_t (*)(const char* d, size_t i, size_t n, uint64_t& carry, size_t& lineEnd);

// One 64-byte block: a bit per byte for its CRs, its LFs and its NULs.
struct Block64 {
  uint64_t crs, lfs, nuls;
};

Block64 MasksSse2(const char* p) {
  const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
  auto bits = [&](const __m128i& x) {
    auto one = [&](const __m128i& v) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, x))));
    };
    return one(a) | one(b) << 16 | one(c) << 32 | one(e) << 48;
  };
  return {bits(cr), bits(lf), bits(zero)};
}

size_t CleanRunSse2(const char* d, size_t i, size_t n, uint64_t& carry, size_t& lineEnd) {
  for (; i + 64 <= n; i += 64) {
    const Block64 m = MasksSse2(d + i);
    if (m.nuls != 0 || m.lfs != ((m.crs << 1) | carry)) return i;
    carry = m.crs >> 63;
    if (m.lfs != 0) lineEnd = i + 64 - static_cast<size_t>(__builtin_clzll(m.lfs));
  }
  return i;
}

__attribute__((target("avx2"))) inline uint64_t Bits32(__m256i v, __m256i c) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, c))));
}

__attribute__((target("avx2"))) size_t CleanRunAvx2(const char* d, size_t i, size_t n, uint64_t& carry,
                                                     size_t& lineEnd) {
  const __m256i zero = _mm256_setzero_si256(), cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  for (; i + 64 <= n; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 32));
    const uint64_t crs = Bits32(a, cr) | Bits32(b, cr) << 32;
    const uint64_t lfs = Bits32(a, lf) | Bits32(b, lf) << 32;
    const __m256i nuls = _mm256_or_si256(_mm256_cmpeq_epi8(a, zero), _mm256_cmpeq_epi8(b, zero));
    if (!_mm256_testz_si256(nuls, nuls) || lfs != ((crs << 1) | carry)) return i;
    carry = crs >> 63;
    if (lfs != 0) lineEnd = i + 64 - static_cast<size_t>(__builtin_clzll(lfs));
  }
  return i;
}

bool& WideScan() {
  static bool wide = true;
  return wide;
}

CleanRun ChosenCleanRun() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && WideScan() ? CleanRunAvx2 : CleanRunSse2;
}
#endif

// The first two bytes of a file tell its unit; until both have come, the bytes wait in `head`.
// False while they wait; else `bytes` is what to go on with (the waiting ones moved to `held`).
bool UnitKnown(size_t& unit, std::string& head, std::string& held, std::string_view& bytes) {
  if (unit != 0) return true;
  head.append(bytes.data(), bytes.size());
  if (head.size() < 2) return false;
  unit = StartsWithUtf16Mark(head) ? 2 : 1;
  held.swap(head);
  bytes = held;
  return true;
}

}  // namespace

bool LineSplitter::Feed(std::string_view bytes) {
  if (stopped_) return false;
  std::string held;
  if (!UnitKnown(unit_, head_, held, bytes)) return true;
  Split(bytes);
  return !stopped_;
}

void LineSplitter::Finish() {
  if (unit_ == 0) {
    unit_ = 1;
    std::string head;
    head.swap(head_);
    Split(head);
  }
  if (stopped_) return;
  // Half a unit at the very end is no character: kept, it would shift the line end written after
  // the last line by one byte, and a copy would read back with its last line joined to garbage.
  oddByte_.clear();
  if (!partial_.empty()) Deliver(partial_);
  partial_.clear();
  stopped_ = true;
}

void LineSplitter::Deliver(std::string_view line) { onLine_(line); }

void LineSplitter::Split(std::string_view bytes) {
  std::string joined;
  if (unit_ == 2 && !oddByte_.empty()) {
    joined = oddByte_;
    joined.append(bytes.data(), bytes.size());
    oddByte_.clear();
    bytes = joined;
  }
  const size_t u = unit_;
  const size_t whole = bytes.size() - bytes.size() % u;
  auto unitAt = [&](size_t i) -> unsigned {
    return u == 1 ? static_cast<unsigned char>(bytes[i])
                  : static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
  };

  size_t start = 0;  // where the current line's bytes in this chunk begin
  size_t i = 0;
  if (afterCr_ && whole > 0) {
    afterCr_ = false;
    if (unitAt(0) == '\n') start = i = u;
  }
  for (; i < whole; i += u) {
    const unsigned c = unitAt(i);
    if (c != 0 && c != '\r' && c != '\n') continue;
    std::string_view piece = bytes.substr(start, i - start);
    if (!partial_.empty()) {
      partial_.append(piece.data(), piece.size());
      Deliver(partial_);
      partial_.clear();
    } else if (c != 0 || !piece.empty()) {
      Deliver(piece);
    }
    if (c == 0) {
      stopped_ = true;
      return;
    }
    if (c == '\r') {
      if (i + u < whole) {
        if (unitAt(i + u) == '\n') i += u;
      } else {
        afterCr_ = true;  // the LF, if any, comes with the next chunk
      }
    }
    start = i + u;
  }
  partial_.append(bytes.data() + start, whole - start);
  if (whole < bytes.size()) oddByte_.assign(bytes.data() + whole, bytes.size() - whole);
}

bool TextNormalizer::Feed(std::string_view bytes, std::string& out) {
  StringSink sink(out);
  return Feed(bytes, sink);
}

void TextNormalizer::Finish(std::string& out) {
  StringSink sink(out);
  Finish(sink);
}

bool TextNormalizer::Feed(std::string_view bytes, ByteSink& out) {
  if (verbatim_) {
    out.Put(bytes.data(), bytes.size());
    return true;
  }
  if (stopped_) return false;
  std::string held;
  if (!UnitKnown(unit_, head_, held, bytes)) return true;
  if (unit_ == 2) Units(bytes, out);
  else Bytes(bytes, out);
  return !stopped_;
}

void TextNormalizer::Finish(ByteSink& out) {
  if (unit_ == 0) {
    unit_ = 1;
    std::string head;
    head.swap(head_);
    Bytes(head, out);
  }
  if (stopped_ || verbatim_) return;
  // Half a unit at the very end is no character, as for the lines: kept, it would shift the line
  // end after it by one byte.
  oddByte_.clear();
  End(out);
  stopped_ = true;
}

void TextNormalizer::End(ByteSink& out) {
  if (!open_) return;
  if (unit_ == 2) out.Put("\r\0\n\0", 4);
  else out.Put("\r\n", 2);
  open_ = false;
}

void TextNormalizer::Bytes(std::string_view bytes, ByteSink& out) {
  const char* d = bytes.data();
  const size_t n = bytes.size();
  if (n == 0) return;
  size_t from = 0;        // the first byte not written yet
  size_t skip = 0;        // bytes before this one are taken (the LF of a CR LF)
  bool ended = false;     // a line ended in this chunk,
  size_t lastEnd = 0;     // just before this byte
  if (afterCr_) {
    afterCr_ = false;
    if (d[0] == '\n') {
      from = skip = lastEnd = 1;
      ended = true;
    }
  }
  // One CR, LF or NUL at k; false once a NUL has ended the text.
  auto special = [&](size_t k) {
    if (k < skip) return true;
    if (d[k] == '\r') {
      if (k + 1 < n && d[k + 1] == '\n') {  // already CR LF: passes through
        skip = lastEnd = k + 2;
        ended = true;
        return true;
      }
      out.Put(d + from, k + 1 - from);
      out.Put("\n", 1);
      from = lastEnd = k + 1;
      ended = true;
      afterCr_ = k + 1 == n;  // its LF may open the next chunk
      return true;
    }
    if (d[k] == '\n') {
      out.Put(d + from, k - from);
      out.Put("\r\n", 2);
      from = lastEnd = k + 1;
      ended = true;
      return true;
    }
    // A NUL: the rest is no text to rewrite, and goes as it is.
    out.Put(d + from, n - from);
    verbatim_ = true;
    return false;
  };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  // 64 bytes at a time, one bit per byte. Runs of blocks whose every CR is followed by its LF and
  // that hold no other CR, LF or NUL pass through (`cleanRun`); only where their last line ends is
  // noted. A CR that ends such a block waits for the next one, whose first byte must be its LF
  // (`carry`); when that block is not clean, the CR is settled first (`deferred`). The 16-byte
  // steps below take what is left.
  uint64_t carry = 0;
  bool deferred = false;
  const CleanRun cleanRun = ChosenCleanRun();
  for (; i + 64 <= n; i += 64) {
    size_t lineEnd = 0;
    const size_t clean = cleanRun(d, i, n, carry, lineEnd);
    if (clean != i) {
      if (lineEnd != 0) {
        skip = lastEnd = lineEnd;
        ended = true;
      }
      deferred = carry != 0;
      i = clean;
      if (i + 64 > n) break;
    }
    // A block that is not clean: each of its CRs, LFs and NULs in turn.
    const Block64 m = MasksSse2(d + i);
    carry = m.crs >> 63;
    if (deferred) special(i - 1);  // a CR: never the end of the text
    deferred = false;
    for (uint64_t mask = m.nuls | m.crs | m.lfs; mask != 0; mask &= mask - 1)
      if (!special(i + static_cast<size_t>(__builtin_ctzll(mask)))) return;
  }
  if (deferred) special(i - 1);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    const unsigned lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    if ((nul | crs | lfs) == 0) continue;
    // The common case: every CR of the block is followed by its LF inside it, and no NUL. Such
    // lines pass through as they are; only where the last of them ends is noted.
    if (nul == 0 && (crs << 1) == lfs) {
      skip = lastEnd = i + static_cast<size_t>(31 - __builtin_clz(lfs)) + 1;
      ended = true;
      continue;
    }
    for (unsigned mask = nul | crs | lfs; mask != 0; mask &= mask - 1)
      if (!special(i + static_cast<size_t>(__builtin_ctz(mask)))) return;
  }
#endif
  for (; i < n; ++i)
    if ((d[i] == '\0' || d[i] == '\r' || d[i] == '\n') && !special(i)) return;
  if (n > from) out.Put(d + from, n - from);
  open_ = ended ? lastEnd < n : (open_ || n > 0);
}

void TextNormalizer::Units(std::string_view bytes, ByteSink& out) {
  std::string joined;
  if (!oddByte_.empty()) {
    joined = oddByte_;
    joined.append(bytes.data(), bytes.size());
    oddByte_.clear();
    bytes = joined;
  }
  const size_t whole = bytes.size() - bytes.size() % 2;
  for (size_t i = 0; i < whole; i += 2) {
    const unsigned c = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (afterCr_) {
      afterCr_ = false;
      if (c == '\n') continue;
    }
    if (c == 0) {
      out.Put(bytes.data() + i, bytes.size() - i);
      verbatim_ = true;
      return;
    }
    if (c == '\r' || c == '\n') {
      out.Put("\r\0\n\0", 4);
      open_ = false;
      afterCr_ = c == '\r';
      continue;
    }
    out.Put(bytes.data() + i, 2);
    open_ = true;
  }
  if (whole < bytes.size()) oddByte_.assign(bytes.data() + whole, bytes.size() - whole);
}

void testing::UseWideScan(bool wide) {
#if defined(__SSE2__)
  WideScan() = wide;
#else
  (void)wide;
#endif
}

void CopyText(ChunkSource& in, ByteSink& out) {
  TextNormalizer text;
  for (std::string_view chunk = in.Next(); !chunk.empty(); chunk = in.Next())
    if (!text.Feed(chunk, out)) break;
  text.Finish(out);
}

std::string ExtendedList(ChunkSource& in, const std::wstring& entry, const ini::Charset& charset) {
  // The list is short: its lines are gathered first, so that a bad count leaves the target alone.
  std::string text;
  bool first = true;
  size_t unit = 1;
  auto encode = [&](const std::wstring& t) {
    std::string out;
    if (unit == 2) {
      for (wchar_t c : t) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
      }
    } else if (!charset.Encode(t, out)) {
      throw Error(L"\"" + t + L"\" holds characters that this file's code page cannot store");
    }
    return out;
  };
  LineSplitter* self = nullptr;
  LineSplitter splitter([&](std::string_view line) {
    unit = self->unit();
    if (first) {
      first = false;
      std::wstring count;
      if (unit == 2) {
        if (StartsWithUtf16Mark(line)) line.remove_prefix(2);
        for (size_t i = 0; i + 1 < line.size(); i += 2)
          count.push_back(static_cast<wchar_t>(static_cast<unsigned char>(line[i]) |
                                               (static_cast<unsigned char>(line[i + 1]) << 8)));
        text.assign("\xFF\xFE", 2);
      } else {
        count = charset.Decode(line);
      }
      const long long next = static_cast<long long>(StrToInt(count)) + 1;
      text += encode(std::to_wstring(next));
    } else {
      text.append(line.data(), line.size());
    }
    text.append(self->LineEnd().data(), self->LineEnd().size());
  });
  self = &splitter;
  for (std::string_view chunk = in.Next(); !chunk.empty(); chunk = in.Next())
    if (!splitter.Feed(chunk)) break;
  splitter.Finish();
  if (first) throw InvalidInteger(L"");
  text += encode(entry);
  text += unit == 2 ? std::string("\r\0\n\0", 4) : std::string("\r\n");
  return text;
}

std::string TextCopyOf(std::string_view bytes) {
  TextNormalizer normalizer;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32);
  normalizer.Feed(bytes, out);
  normalizer.Finish(out);
  return out;
}

std::vector<std::wstring> DecodedLines(std::string_view bytes, const ini::Charset& charset, bool& utf16) {
  std::vector<std::wstring> lines;
  LineSplitter* self = nullptr;
  LineSplitter splitter([&](std::string_view line) {
    std::wstring text;
    if (self->unit() == 2) {
      if (lines.empty() && StartsWithUtf16Mark(line)) line.remove_prefix(2);
      for (size_t i = 0; i + 1 < line.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(line[i]) | (static_cast<unsigned char>(line[i + 1]) << 8)));
    } else {
      text = charset.Decode(line);
    }
    lines.push_back(std::move(text));
  });
  self = &splitter;
  splitter.Feed(bytes);
  splitter.Finish();
  utf16 = splitter.unit() == 2;
  return lines;
}

bool EncodedLines(const std::vector<std::wstring>& lines, bool utf16, const ini::Charset& charset, std::string& out) {
  out.clear();
  if (utf16) out.assign("\xFF\xFE", 2);
  for (const std::wstring& line : lines) {
    if (utf16) {
      for (wchar_t c : line) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
      }
      out.append("\r\0\n\0", 4);
    } else {
      if (!charset.Encode(line, out)) return false;
      out += "\r\n";
    }
  }
  return true;
}

std::optional<std::wstring> FromUtf8(std::string_view s) {
  std::wstring out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    std::size_t n;
    if (c < 0x80) cp = c, n = 1;
    else if (c >= 0xC2 && c < 0xE0) cp = c & 0x1F, n = 2;
    else if (c >= 0xE0 && c < 0xF0) cp = c & 0x0F, n = 3;
    else if (c >= 0xF0 && c < 0xF5) cp = c & 0x07, n = 4;
    else return std::nullopt;
    if (i + n > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000))
      return std::nullopt;
    if (cp >= 0x10000 && sizeof(wchar_t) == 2) {
      out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += n;
  }
  return out;
}

std::string ToUtf8(std::wstring_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = static_cast<std::uint32_t>(s[i]);
    if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(s[++i]) - 0xDC00);
    else if (cp >= 0xD800 && cp < 0xE000)
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace kestrune::files
