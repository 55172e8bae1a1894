// libFuzzer entry for the reader of a backup's description (see BackupTarget.h).
#include <cstdio>
#include <cstdlib>

#include "BackupTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string failure = kestrune::fuzz::CheckBackupDescription(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "backup description check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
