// libFuzzer entry for the INI text model (see IniTarget.h).
#include <cstdio>
#include <cstdlib>

#include "IniTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string failure = kestrune::fuzz::CheckIniInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "INI check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
