// The button-format fuzzer's seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/ButtonsTarget.h"
#include "CorpusReplay.h"

namespace {

TEST(ButtonsFuzzCorpus, EveryFileLoadsAsWrittenAfterAChangeAndKeepsItsOtherKeys) {
  kestrune::testing::ReplayCorpus("buttons", kestrune::fuzz::CheckButtonsInput);
}

}  // namespace
