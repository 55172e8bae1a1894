#pragma once
// A byte stream written into the one atomic writer: small pieces (lines, headers) are gathered
// into blocks, large ones go to the file as they are.

#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Lines.h"

namespace kestrune::files {

class ReplacementSink final : public ByteSink {
 public:
  ReplacementSink(Replacement& file, size_t block) : file_(file), block_(block) { buffer_.reserve(block); }
  void Put(const char* data, size_t size) override {
    if (size >= block_ / 4) {
      Flush();
      file_.Write(std::string_view(data, size));
      return;
    }
    if (buffer_.size() + size > block_) Flush();
    buffer_.append(data, size);
  }
  void Flush() {
    if (buffer_.empty()) return;
    file_.Write(buffer_);
    buffer_.clear();
  }

 private:
  Replacement& file_;
  size_t block_;
  std::string buffer_;
};

}  // namespace kestrune::files
