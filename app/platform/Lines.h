#pragma once
// Splitting a byte stream into lines the way text files are read here: a line ends at CR, LF or
// CR LF, and reading stops at a NUL. Files that start with a UTF-16LE byte-order mark are split in
// 16-bit units (CR, LF and NUL as units), so that their text is not cut at the first zero byte;
// a stray half unit at the end of such a file is dropped.
//
// Plain code without the Windows API, fed chunk by chunk: a file is never held whole.

#include <functional>
#include <string>
#include <string_view>

namespace kestrune::files {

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

}  // namespace kestrune::files
