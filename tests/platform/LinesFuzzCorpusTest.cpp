// The line-splitting fuzzer's seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/LinesTarget.h"
#include "CorpusReplay.h"

namespace {

TEST(LinesFuzzCorpus, EveryInputSplitsAlikeInAnyChunksAndReadsBackFromItsCopy) {
  kestrune::testing::ReplayCorpus("lines", kestrune::fuzz::CheckLinesInput);
}

}  // namespace
