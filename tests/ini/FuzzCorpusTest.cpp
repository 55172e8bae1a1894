// The fuzzer's seed corpus and every crash it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/IniTarget.h"
#include "CorpusReplay.h"

namespace {

TEST(IniFuzzCorpus, EveryInputKeepsTheOtherReadsAndReadsBackTheEdit) {
  kestrune::testing::ReplayCorpus("ini", kestrune::fuzz::CheckIniInput);
}

}  // namespace
