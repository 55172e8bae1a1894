#pragma once
// A fuzz target's seed corpus and every fault it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include "../fuzz/Corpus.h"

namespace kestrune::testing {

// Runs a target's check (the input's bytes in; "" or what went wrong out) over every file of its corpus.
template <class Check>
void ReplayCorpus(const char* target, Check check) {
  const auto files = fuzz::CorpusFiles(target);
  ASSERT_FALSE(files.empty()) << "no corpus at " << fuzz::CorpusFolder(target).string();
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(check(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), "");
  }
}

}  // namespace kestrune::testing
