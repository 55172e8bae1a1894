// The button-format fuzzer's seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/ButtonsTarget.h"
#include "../../fuzz/Corpus.h"

namespace {

TEST(ButtonsFuzzCorpus, EveryFileLoadsAsWrittenAfterAChangeAndKeepsItsOtherKeys) {
  const auto files = kestrune::fuzz::CorpusFiles("buttons");
  ASSERT_FALSE(files.empty()) << "no corpus at " << kestrune::fuzz::CorpusFolder("buttons").string();
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kestrune::fuzz::CheckButtonsInput(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), "");
  }
}

}  // namespace
