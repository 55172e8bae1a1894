// Files nobody should have to read: the model must neither crash nor hang on them.
#include <gtest/gtest.h>

#include <random>

#include "ini/IniDocument.h"

using kestrune::ini::Document;
using kestrune::ini::EditError;
using kestrune::ini::Latin1Charset;

namespace {

// Every kind of access once, so the sanitizers see each path through the file.
void Exercise(const std::string& bytes, const wchar_t* section, const wchar_t* key) {
  Document d(bytes, Latin1Charset());
  (void)d.Get(section, key, L"d");
  (void)d.Keys(section);
  (void)d.KeyValues(section);
  std::string out;
  ASSERT_EQ(d.SetValue(section, key, L"v", out), EditError::None);
  EXPECT_EQ(Document(out, Latin1Charset()).Get(section, key, L"d"), L"v");
  d.RemoveKey(section, key, out);
  d.RemoveSection(section, out);
}

std::string Junk(size_t size, unsigned seed, const std::string& alphabet = {}) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s)
    c = alphabet.empty() ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
  return s;
}

TEST(HostileFiles, BinaryJunkWithNulBytes) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Exercise(Junk(4096, seed), L"a", L"k");
    Exercise(Junk(4096, seed, std::string("[]=;\r\n\0 \t\"'ab", 14)), L"a", L"b");
  }
  Exercise("\xFF\xFE" + Junk(4097, 99), L"a", L"k");  // UTF-16 with an odd byte at the end
}

TEST(HostileFiles, TenMegabytes) {
  std::string bytes;
  bytes.reserve(10u << 20);
  for (int i = 0; bytes.size() < (10u << 20); ++i)
    bytes += "[s" + std::to_string(i % 5000) + "]\r\nkey" + std::to_string(i) + " = some value\r\n";
  Exercise(bytes, L"s4999", L"key4999");
  Exercise(bytes, L"new", L"k");
}

TEST(HostileFiles, OneMegabyteLine) {
  std::string longValue(1u << 20, 'x');
  Exercise("[a]\r\nk=" + longValue + "\r\n", L"a", L"k");
  Document d("[a]\r\nk=" + longValue, Latin1Charset());
  EXPECT_EQ(d.Get(L"a", L"k", L"").size(), longValue.size());
  Exercise("[" + longValue, L"x", L"k");
}

TEST(HostileFiles, HundredThousandSections) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  Document d(bytes, Latin1Charset());
  EXPECT_EQ(d.Get(L"S99999", L"K", L""), L"99999");
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(d.Get(L"s" + std::to_wstring(i * 97), L"k", L""), std::to_wstring(i * 97));
  Exercise(bytes, L"s50000", L"j");
}

}  // namespace
