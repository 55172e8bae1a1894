// libFuzzer entry for the streaming copies (see CopyTarget.h).
#include <cstdio>
#include <cstdlib>

#include "CopyTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string failure = kestrune::fuzz::CheckCopyInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "copy check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
