#pragma once
// The seed corpus of one fuzz target, fuzz/corpus/<target>/, for the tests that replay it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::fuzz {

inline std::filesystem::path CorpusFolder(const char* target) {
#ifdef _WIN32
  return std::filesystem::path(KESTRUNE_SOURCE_DIR_W) / L"fuzz" / L"corpus" / target;
#else
  return std::filesystem::path(KESTRUNE_SOURCE_DIR) / "fuzz" / "corpus" / target;
#endif
}

// The bytes of a file of the sources, by its path from the top folder ("lang/Vazozur-template.ini").
inline std::string SourceFile(const char* relative) {
#ifdef _WIN32
  const std::filesystem::path path = std::filesystem::path(KESTRUNE_SOURCE_DIR_W) / relative;
#else
  const std::filesystem::path path = std::filesystem::path(KESTRUNE_SOURCE_DIR) / relative;
#endif
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Name and bytes of every file of the corpus.
inline std::vector<std::pair<std::string, std::string>> CorpusFiles(const char* target) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder(target))) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(entry.path().filename().string(),
                       std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  return files;
}

}  // namespace kestrune::fuzz
