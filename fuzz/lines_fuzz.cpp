// libFuzzer entry for the line splitting (see LinesTarget.h).
#include <cstdio>
#include <cstdlib>

#include "LinesTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string failure = kestrune::fuzz::CheckLinesInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "Line check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
