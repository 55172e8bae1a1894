// The fuzzer's seed corpus and every crash it has found, replayed as regression tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/IniTarget.h"

namespace {

std::filesystem::path Corpus() {
#ifdef _WIN32
  return std::filesystem::path(KESTRUNE_SOURCE_DIR_W) / L"fuzz" / L"corpus" / L"ini";
#else
  return std::filesystem::path(KESTRUNE_SOURCE_DIR) / "fuzz" / "corpus" / "ini";
#endif
}

TEST(IniFuzzCorpus, EveryInputKeepsTheOtherReadsAndReadsBackTheEdit) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Corpus())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(kestrune::fuzz::CheckIniInput(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), "");
    ++files;
  }
  EXPECT_GT(files, 0u) << "no corpus at " << Corpus().string();
}

}  // namespace
