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
  // The document keeps its own text: the three edits below are const calls that write their result
  // into out, so the removals start from the original bytes and not from the text SetValue made.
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

// The fixed seed makes each run produce the same bytes, so a failure can be repeated. An empty
// alphabet stands for all 256 byte values.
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
    // The length is passed because the conversion from a plain literal would stop at the NUL in
    // the middle. 14 counts the 13 written characters and the closing NUL. So small an alphabet
    // forms headers, keys and quotes far more often than random bytes do.
    Exercise(Junk(4096, seed, std::string("[]=;\r\n\0 \t\"'ab", 14)), L"a", L"b");
  }
  Exercise("\xFF\xFE" + Junk(4097, 99), L"a", L"k");  // UTF-16 with an odd byte at the end
}

TEST(HostileFiles, TenMegabytes) {
  std::string bytes;
  bytes.reserve(10u << 20);
  // Names repeat after 5000 sections, so the file is full of duplicates. key4999 stands in the
  // first [s4999], the one that reads see, so that call edits an existing key.
  for (int i = 0; bytes.size() < (10u << 20); ++i)
    bytes += "[s" + std::to_string(i % 5000) + "]\r\nkey" + std::to_string(i) + " = some value\r\n";
  Exercise(bytes, L"s4999", L"key4999");
  // A section the file lacks, so the search finds nothing and the edit has to append.
  Exercise(bytes, L"new", L"k");
}

TEST(HostileFiles, OneMegabyteLine) {
  std::string longValue(1u << 20, 'x');
  Exercise("[a]\r\nk=" + longValue + "\r\n", L"a", L"k");
  Document d("[a]\r\nk=" + longValue, Latin1Charset());
  EXPECT_EQ(d.Get(L"a", L"k", L"").size(), longValue.size());
  // The header is never closed, so its name is the whole megabyte of text and section x has to be
  // added after it.
  Exercise("[" + longValue, L"x", L"k");
}

TEST(HostileFiles, HundredThousandSections) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  Document d(bytes, Latin1Charset());
  EXPECT_EQ(d.Get(L"S99999", L"K", L""), L"99999");
  // Lookups spread over the file; the highest is 999 * 97 = 96903, still below the 100000 sections
  // written.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(d.Get(L"s" + std::to_wstring(i * 97), L"k", L""), std::to_wstring(i * 97));
  Exercise(bytes, L"s50000", L"j");
}

// An edit changes what its own key or section reads and nothing else, in files with duplicates,
// odd line ends, a last line without end and, in UTF-16LE, a stray final byte.
TEST(HostileFiles, AnEditChangesNothingElse) {
  const char* const pieces[] = {"[a]", "[b]", "[A]", " [ b ] x", "k=1", "j=2", "K=3", "j = '4'", "; k=5", "word", ""};
  const char* const ends[] = {"\r\n", "\n", "\r"};
  // No piece defines section c or key x, so some edits aim at names that are absent.
  const wchar_t* const names[] = {L"a", L"b", L"c"};
  const wchar_t* const keys[] = {L"k", L"j", L"x"};
  std::mt19937 rng(7);
  for (int round = 0; round < 600; ++round) {
    std::string text;
    for (size_t n = rng() % 9; n > 0; --n) text += std::string(pieces[rng() % std::size(pieces)]) + ends[rng() % 3];
    // Cutting one character leaves a last line without end, or turns a final CR LF into a lone CR.
    if (rng() % 3 == 0 && !text.empty()) text.pop_back();
    std::string bytes = text;
    if (rng() % 2) {
      bytes = "\xFF\xFE";
      for (char c : text) bytes += std::string{c, '\0'};
      if (rng() % 2) bytes.push_back('X');
    }
    const Document before(bytes, Latin1Charset());
    const wchar_t* section = names[rng() % 3];
    const wchar_t* key = keys[rng() % 3];
    const int op = static_cast<int>(rng() % 3);
    // Starts as a copy, so a removal that finds nothing may leave it alone and still compare as
    // unchanged.
    std::string out = bytes;
    if (op == 0) {
      ASSERT_EQ(before.SetValue(section, key, L"new", out), EditError::None);
    }
    if (op == 1) before.RemoveKey(section, key, out);
    if (op == 2) before.RemoveSection(section, out);
    const Document after(out, Latin1Charset());
    SCOPED_TRACE(testing::Message() << "round " << round << ", edit " << op << " of " << (char)section[0] << "/"
                                    << (char)key[0] << " in " << testing::PrintToString(bytes));
    if (op == 0) {
      EXPECT_EQ(after.Get(section, key, L"-"), L"new");
    }
    for (const wchar_t* s : names) {
      // Comparing pointers is enough here and below, since section and key were picked from these
      // same arrays.
      const bool edited = s == section;
      if (!edited) {
        EXPECT_EQ(after.HasSection(s), before.HasSection(s)) << (char)s[0];
      }
      if (edited && op == 2) continue;  // a later section of that name may show now
      for (const wchar_t* k : keys) {
        if (edited && k == key) continue;
        EXPECT_EQ(after.Get(s, k, L"-"), before.Get(s, k, L"-")) << (char)s[0] << "/" << (char)k[0];
      }
    }
  }
}

}  // namespace
