// The streaming copies' fuzzer seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/CopyTarget.h"
#include "CorpusReplay.h"

namespace {

TEST(CopyFuzzCorpus, EveryFileIsCopiedAsItsRulesCopyIt) {
  kestrune::testing::ReplayCorpus("copy", kestrune::fuzz::CheckCopyInput);
}

}  // namespace
