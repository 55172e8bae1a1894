// The language-load fuzzer's seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/LangTarget.h"
#include "CorpusReplay.h"

namespace {

TEST(LangFuzzCorpus, EveryFileGivesEveryTextItsValueOrItsEnglishTextAndAFont) {
  kestrune::testing::ReplayCorpus("lang", kestrune::fuzz::CheckLangInput);
}

}  // namespace
