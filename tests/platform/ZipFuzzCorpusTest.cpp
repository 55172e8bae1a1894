// The archive reader's fuzzer seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/ZipTarget.h"
#include "CorpusReplay.h"

namespace {

TEST(ZipFuzzCorpus, EveryArchiveIsRefusedOrReadAndWrittenAgainAlike) {
  kestrune::testing::ReplayCorpus("zip", kestrune::fuzz::CheckZipInput);
}

}  // namespace
