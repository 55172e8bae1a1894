// The fuzzer's seed corpus and every crash it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/Corpus.h"
#include "../../fuzz/IniTarget.h"

namespace {

TEST(IniFuzzCorpus, EveryInputKeepsTheOtherReadsAndReadsBackTheEdit) {
  const auto files = kestrune::fuzz::CorpusFiles("ini");
  ASSERT_FALSE(files.empty()) << "no corpus at " << kestrune::fuzz::CorpusFolder("ini").string();
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kestrune::fuzz::CheckIniInput(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), "");
  }
}

}  // namespace
