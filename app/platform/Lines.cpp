#include "platform/Lines.h"

namespace kestrune::files {

bool LineSplitter::Feed(std::string_view bytes) {
  if (stopped_) return false;
  if (unit_ == 0) {
    head_.append(bytes.data(), bytes.size());
    if (head_.size() < 2) return true;
    unit_ = (static_cast<unsigned char>(head_[0]) == 0xFF && static_cast<unsigned char>(head_[1]) == 0xFE) ? 2 : 1;
    std::string head;
    head.swap(head_);
    Split(head);
  } else {
    Split(bytes);
  }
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

}  // namespace kestrune::files
