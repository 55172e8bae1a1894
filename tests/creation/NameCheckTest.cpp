// Which typed names a profile can be made with.
#include <gtest/gtest.h>

#include <string>

#include "creation/NameCheck.h"

using namespace kestrune::creation;
using kestrune::ini::Latin1Charset;

namespace {

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c > 0x1F && c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

TEST(NameCheckTest, NamesThatAreOneFolderAndOneSectionPass) {
  struct Case {
    std::wstring name;
    bool usable;
    const char* why;
  };
  const Case cases[] = {
      {L"Work", true, "plain"},
      {L"Anna Maria", true, "inner blanks"},
      {L"opera", true, "the default install's name in another case is a folder of its own"},
      {L"J\u00FCrgen", true, "Latin-1 letters fit the code page"},
      {L"a.b", true, "an inner dot"},
      {L"[x", true, "an opening bracket survives the header"},
      {L"Console", true, "only whole device names are reserved"},
      {L"COM0", true, "COM0 is no device"},
      {L"Generals", true, "only whole section names are reserved"},
      {L"", false, "empty"},
      {L"..\\..\\Windows", false, "path separators"},
      {L"a/b", false, "forward slash"},
      {L"a:b", false, "drive or stream colon"},
      {L"a*b", false, "wildcard"},
      {L"a?b", false, "wildcard"},
      {L"a\"b", false, "double quote"},
      {L"a<b>", false, "angle brackets"},
      {L"a|b", false, "pipe"},
      {L"a\tb", false, "control character"},
      {L"a\nb", false, "line break"},
      {L"a]b", false, "a bracket would end the section header"},
      {L"CON", false, "device"},
      {L"con", false, "device in lower case"},
      {L"NUL.txt", false, "device with an extension"},
      {L"AUX .x", false, "device, blank before the extension"},
      {L"COM1", false, "device"},
      {L"lpt9", false, "device"},
      {L"COM\u00B9", false, "device with a superscript digit"},
      {L"CONOUT$", false, "console device"},
      {L".", false, "this folder"},
      {L"..", false, "the parent folder"},
      {L"Work.", false, "trailing dot"},
      {L"Work ", false, "trailing blank"},
      {L" Work", false, "leading blank: Profiles.ini would trim it"},
      {L"'Work'", false, "enclosing quotes: Profiles.ini would strip them"},
      {L"General", false, "the program's own section"},
      {L"PROFILES", false, "the program's own section in another case"},
      {L"control", false, "the program's own section in another case"},
      {L"NULL", false, "the value the selector skips"},
      {L"\u0416", false, "a letter the code page cannot hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name) + ": " + c.why);
    EXPECT_EQ(IsUsableName(c.name, Latin1Charset()), c.usable);
  }
}

TEST(NameCheckTest, TheLongestPathDecidesTheLength) {
  const NameFolders folders{L"C:\\Program Files\\Opera", L"C:\\Program Files\\Opera\\Buttons",
                            L"C:\\users\\me\\Desktop"};
  // Profile folder + "\" + name + ".adr" is the longest for long names: 22 + 10 + n + 1 + n + 4.
  const size_t fits = (kMaxPathLength - 37) / 2;
  EXPECT_EQ(LongestPath(std::wstring(fits, L'a'), folders), 37 + 2 * fits);
  EXPECT_TRUE(PathsFit(std::wstring(fits, L'a'), folders));
  EXPECT_FALSE(PathsFit(std::wstring(fits + 1, L'a'), folders));
  EXPECT_FALSE(PathsFit(std::wstring(300, L'a'), folders));
  // A deep button folder or desktop decides by itself.
  EXPECT_FALSE(PathsFit(L"Work", {L"C:\\O", std::wstring(250, L'b'), L""}));
  EXPECT_FALSE(PathsFit(L"Work", {L"C:\\O", L"", std::wstring(251, L'd')}));
  EXPECT_TRUE(PathsFit(L"Work", {L"C:\\O", L"", std::wstring(250, L'd')}));
  // A short name in a deep browser folder: "Contacts.adr" is the longest file.
  EXPECT_EQ(LongestPath(L"ab", {L"C:\\O", L"", L""}), 4u + 10 + 2 + 1 + 12);
}

TEST(NameCheckTest, ANameDifferingOnlyInCaseIsCaught) {
  const std::vector<std::wstring> registered = {L"Work", L"J\u00FCrgen"};
  EXPECT_TRUE(DiffersOnlyInCase(registered, L"work", Latin1Charset()));
  EXPECT_TRUE(DiffersOnlyInCase(registered, L"WORK", Latin1Charset()));
  EXPECT_FALSE(DiffersOnlyInCase(registered, L"Work", Latin1Charset())) << "the exact name is the taken-name case";
  EXPECT_FALSE(DiffersOnlyInCase(registered, L"Works", Latin1Charset()));
  EXPECT_FALSE(DiffersOnlyInCase({}, L"opera", Latin1Charset()));
}

}  // namespace
