// libFuzzer entry for the language load (see LangTarget.h).
#include <cstdio>
#include <cstdlib>

#include "LangTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string failure = kestrune::fuzz::CheckLangInput(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "Language check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
