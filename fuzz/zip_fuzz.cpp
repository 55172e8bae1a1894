// libFuzzer entry for the archive reader (see ZipTarget.h).
#include <cstdio>
#include <cstdlib>

#include "ZipTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string failure = kestrune::fuzz::CheckZipInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "zip check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
