#pragma once
// Splitting a byte stream into lines the way text files are read here: a line ends at CR, LF or
// CR LF, and reading stops at a NUL. Files that start with a UTF-16LE byte-order mark are split in
// 16-bit units (CR, LF and NUL as units), so that their text is not cut at the first zero byte;
// a stray half unit at the end of such a file is dropped.
//
// Plain code without the Windows API, fed chunk by chunk: a file is never held whole.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::ini {
class Charset;
}

namespace kestrune::files {

// Whether the bytes start with the UTF-16LE byte-order mark (FF FE).
inline bool StartsWithUtf16Mark(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
}

class LineSplitter {
 public:
  // Called once per line, with the line's bytes without its line end. The view is valid only
  // during the call.
  using OnLine = std::function<void(std::string_view line)>;

  explicit LineSplitter(OnLine onLine) : onLine_(std::move(onLine)) {}

  // Feeds the next bytes of the file. Returns false once a NUL has ended the text; later bytes
  // are ignored.
  bool Feed(std::string_view bytes);
  // The end of the file: a last line without a line end is delivered.
  void Finish();

  // Bytes per unit, known after the first two bytes (or at Finish): 1, or 2 for UTF-16LE.
  size_t unit() const { return unit_; }
  // The line end to write in this file's encoding.
  std::string_view LineEnd() const { return unit_ == 2 ? std::string_view("\r\0\n\0", 4) : "\r\n"; }

 private:
  void Split(std::string_view bytes);
  void Deliver(std::string_view line);

  OnLine onLine_;
  size_t unit_ = 0;        // 0 until the first two bytes have been seen
  std::string head_;       // the first bytes, until the unit is known
  std::string partial_;    // a line that continues in the next chunk
  std::string oddByte_;    // half a 16-bit unit at a chunk's end
  bool afterCr_ = false;   // the last unit seen was CR: an LF next belongs to it
  bool stopped_ = false;
};

// Where rewritten bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Put(const char* data, size_t size) = 0;
};

// Appends what it is given to a string.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& s) : s_(s) {}
  void Put(const char* data, size_t size) override { s_.append(data, size); }

 private:
  std::string& s_;
};

// The text copy's rewrite of a byte stream, chunk by chunk and without splitting it into lines:
// every line end (CR, LF or CR LF) becomes CR LF and a last line without one gets one, up to a
// NUL; from a NUL on, every byte goes as it is (the line the NUL is on gets no line end), so that
// nothing of the file is lost. Runs of lines that already end in CR LF pass through in one piece.
class TextNormalizer {
 public:
  // Hands the rewritten bytes to `out`, in as few pieces as the text allows. Returns false only
  // after Finish.
  bool Feed(std::string_view bytes, ByteSink& out);
  // The end of the file.
  void Finish(ByteSink& out);
  // The same, appending to a string.
  bool Feed(std::string_view bytes, std::string& out);
  void Finish(std::string& out);
  bool stopped() const { return stopped_; }

 private:
  void Units(std::string_view bytes, ByteSink& out);   // UTF-16LE, unit by unit
  void Bytes(std::string_view bytes, ByteSink& out);   // one byte per unit
  void End(ByteSink& out);                             // closes an open last line

  size_t unit_ = 0;
  std::string head_;
  std::string oddByte_;
  bool afterCr_ = false;  // a CR ended the last chunk: an LF first in the next belongs to it
  bool open_ = false;     // bytes were written since the last line end
  bool stopped_ = false;
  bool verbatim_ = false;  // a NUL was met: the rest goes as it is
};

// Where a copy reads from: the next chunk of the source, empty at its end. The view stays valid
// until the next call.
class ChunkSource {
 public:
  virtual ~ChunkSource() = default;
  virtual std::string_view Next() = 0;
};

// A small text file's lines by the splitting rules above, decoded: by `charset`, or as UTF-16LE
// after its mark (`utf16` then says so).
std::vector<std::wstring> DecodedLines(std::string_view bytes, const ini::Charset& charset, bool& utf16);
// The lines written back, each ended with CR LF, in the encoding they came in (the mark first for
// UTF-16LE); false when a line holds a character the code page cannot store.
bool EncodedLines(const std::vector<std::wstring>& lines, bool utf16, const ini::Charset& charset, std::string& out);

// The text copy of bytes held whole.
std::string TextCopyOf(std::string_view bytes);

// The text copy of a whole source: TextNormalizer over every chunk, into `out`.
void CopyText(ChunkSource& in, ByteSink& out);

// A profile's button list made from the default install's: the first line read as a whole number
// and written plus one, the other lines as they are, each with the file's line end, then `entry`
// as a new last line (in the file's encoding; ANSI through `charset`). Throws the conversion error
// for an empty list or a first line that is no whole number, and Error for an entry the code page
// cannot hold.
std::string ExtendedList(ChunkSource& in, const std::wstring& entry, const ini::Charset& charset);

namespace testing {
// Whether the scan for line ends uses the processor's wider registers where it has them (the
// default) or the narrow ones every processor has, so that tests cover both.
void UseWideScan(bool wide);
}  // namespace testing

// UTF-8 to UTF-16, or nothing for bytes that are not UTF-8 (overlong forms and surrogates included).
std::optional<std::wstring> FromUtf8(std::string_view s);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view s);

}  // namespace kestrune::files
