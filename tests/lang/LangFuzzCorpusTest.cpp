// The language-load fuzzer's seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/LangTarget.h"
#include "../../fuzz/Corpus.h"

namespace {

TEST(LangFuzzCorpus, EveryFileGivesEveryTextItsValueOrItsEnglishTextAndAFont) {
  const auto files = kestrune::fuzz::CorpusFiles("lang");
  ASSERT_FALSE(files.empty()) << "no corpus at " << kestrune::fuzz::CorpusFolder("lang").string();
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kestrune::fuzz::CheckLangInput(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), "");
  }
}

}  // namespace
