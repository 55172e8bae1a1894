// libFuzzer entry for the button entry format (see ButtonsTarget.h).
#include <cstdio>
#include <cstdlib>

#include "ButtonsTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string failure = kestrune::fuzz::CheckButtonsInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "Button check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
