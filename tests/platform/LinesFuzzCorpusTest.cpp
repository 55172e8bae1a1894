// The line-splitting fuzzer's seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/Corpus.h"
#include "../../fuzz/LinesTarget.h"

namespace {

TEST(LinesFuzzCorpus, EveryInputSplitsAlikeInAnyChunksAndReadsBackFromItsCopy) {
  const auto files = kestrune::fuzz::CorpusFiles("lines");
  ASSERT_FALSE(files.empty()) << "no corpus at " << kestrune::fuzz::CorpusFolder("lines").string();
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kestrune::fuzz::CheckLinesInput(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), "");
  }
}

}  // namespace
