// The two ways of setting letter case aside: names in INI files through the code page, names on
// the disk by the file system's alphabets.
#include <gtest/gtest.h>

#include "ini/IniDocument.h"
#include "platform/LetterCase.h"

using namespace kestrune;

namespace {

// A code page whose upper case reaches further than Latin-1: Cyrillic, and the dotless i to "I"
// as the system's upper case gives it.
class WideUpper : public ini::Charset {
 public:
  std::wstring Decode(std::string_view bytes) const override { return ini::Latin1Charset().Decode(bytes); }
  bool Encode(std::wstring_view text, std::string& out) const override { return ini::Latin1Charset().Encode(text, out); }
  wchar_t UpperNonAscii(wchar_t c) const override {
    if (c == 0x131) return L'I';
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 0x20);
    return ini::Latin1Charset().UpperNonAscii(c);
  }
};

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 0x80 ? static_cast<char>(c) : '?';
  return s;
}

TEST(LetterCase, NamesFoldThroughTheCodePageAndFileNamesByTheirAlphabets) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool sameNameLatin1;  // as a section or key name, in a Latin-1 code page
    bool sameNameWide;    // as a section or key name, in the code page above
    bool sameFileName;
    const char* why;
  };
  const Case cases[] = {
      {L"Profiles", L"PROFILES", true, true, true, "ASCII letters in every rule"},
      {L"[a]", L"{A}", false, false, false, "brackets and braces differ by the case bit, not by case"},
      {L"@`", L"@@", false, false, false, "nor do @ and `"},
      {L"\u00E9t\u00E9", L"\u00C9T\u00C9", true, true, true, "Latin-1 letters"},
      {L"\u00F7", L"\u00D7", false, false, false, "division and multiplication signs are no letters"},
      {L"\u00FF", L"\u0178", false, false, true, "y with diaeresis: its capital lies outside Latin-1"},
      {L"\u0434\u043E\u043C", L"\u0414\u041E\u041C", false, true, true, "Cyrillic, where the code page has it"},
      {L"\u0451", L"\u0401", false, false, true, "Cyrillic yo, which the code page above leaves"},
      {L"\u0105\u017A", L"\u0104\u0179", false, false, true, "Latin Extended-A pairs"},
      {L"\u03C9", L"\u03A9", false, false, true, "Greek"},
      {L"\u0131", L"I", false, true, false, "dotless i: an ASCII I only through the code page"},
      {L"\u00B2", L"2", false, false, false, "a superscript digit is no digit"},
      {L"stra\u00DFe", L"STRASSE", false, false, false, "one character never becomes two"},
  };
  const WideUpper wide;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(fold::SameName(c.a, c.b, ini::Latin1Charset()), c.sameNameLatin1);
    EXPECT_EQ(fold::SameName(c.a, c.b, wide), c.sameNameWide);
    EXPECT_EQ(fold::SameFileName(c.a, c.b), c.sameFileName);
    // The folded forms agree with the comparisons.
    EXPECT_EQ(fold::Name(c.a, wide) == fold::Name(c.b, wide), c.sameNameWide) << Narrow(fold::Name(c.a, wide));
    EXPECT_EQ(fold::FileName(c.a) == fold::FileName(c.b), c.sameFileName) << Narrow(fold::FileName(c.a));
  }
}

// A comparison with a plain ASCII name ("Opera6.ini", "CON") is an ASCII comparison by the file
// rule: no other character folds into ASCII.
TEST(LetterCase, NoCharacterButAnAsciiLetterFoldsIntoAscii) {
  for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
    const wchar_t folded = fold::FileChar(static_cast<wchar_t>(c));
    ASSERT_GE(static_cast<unsigned>(folded), 0x80u) << std::hex << c;
  }
  for (unsigned c = 0; c < 0x80; ++c) {
    const wchar_t expected = c >= 'a' && c <= 'z' ? static_cast<wchar_t>(c - 0x20) : static_cast<wchar_t>(c);
    ASSERT_EQ(fold::FileChar(static_cast<wchar_t>(c)), expected) << c;
    ASSERT_EQ(fold::NameChar(static_cast<wchar_t>(c), ini::Latin1Charset()), expected) << c;
  }
}

}  // namespace
