// Which typed names a profile can be made with.
#include <gtest/gtest.h>

#include <string>

#include "creation/NameCheck.h"

using namespace kestrune::creation;
using kestrune::ini::Latin1Charset;

namespace {

// Text for the trace only. Control characters become '?' as well as letters beyond ASCII, so the
// names with a tab or a line break do not split the message.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c > 0x1F && c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

// Each name with the rule it breaks, so that the user is told that rule.
TEST(NameCheckTest, NamesThatAreOneFolderAndOneSectionPass) {
  using P = NameProblem;
  struct Case {
    std::wstring name;
    NameProblem problem;
    const char* why;
  };
  // Many passing names sit one step from a refused one: COM0 beside COM1, Console beside CON, one
  // quote beside two. A rule that grows too wide therefore fails here just as one that is too
  // narrow does.
  const Case cases[] = {
      {L"Work", P::None, "plain"},
      {L"Anna Maria", P::None, "inner blanks"},
      {L"opera", P::None, "the default install's name in another case is a folder of its own"},
      {L"J\u00FCrgen", P::None, "Latin-1 letters fit the code page"},
      {L"a.b", P::None, "an inner dot"},
      {L"[x", P::None, "an opening bracket survives the header"},
      {L"Console", P::None, "only whole device names are reserved"},
      {L"COM0", P::None, "COM0 is no device"},
      {L"Generals", P::None, "only whole section names are reserved"},
      {L"'Work", P::None, "one single quote stays"},
      {L"", P::Character, "empty"},
      {L"..\\..\\Windows", P::Character, "path separators"},
      {L"a/b", P::Character, "forward slash"},
      {L"a:b", P::Character, "drive or stream colon"},
      {L"a*b", P::Character, "wildcard"},
      {L"a?b", P::Character, "wildcard"},
      {L"a\"b", P::Character, "double quote"},
      {L"a<b>", P::Character, "angle brackets"},
      {L"a|b", P::Character, "pipe"},
      {L"a\tb", P::Character, "control character"},
      {L"a\nb", P::Character, "line break"},
      {L"a]b", P::Character, "a bracket would end the section header"},
      {L"CON", P::Device, "device"},
      {L"con", P::Device, "device in lower case"},
      {L"NUL.txt", P::Device, "device with an extension"},
      {L"AUX .x", P::Device, "device, blank before the extension"},
      {L"COM1", P::Device, "device"},
      {L"lpt9", P::Device, "device"},
      {L"COM\u00B9", P::Device, "device with a superscript digit"},
      {L"CONOUT$", P::Device, "console device"},
      {L".", P::Ends, "this folder"},
      {L"..", P::Ends, "the parent folder"},
      {L"Work.", P::Ends, "trailing dot"},
      {L"Work ", P::Ends, "trailing blank"},
      {L" Work", P::Ends, "leading blank: Profiles.ini would trim it"},
      {L"CON.", P::Ends, "the first rule broken is told"},
      {L"'Work'", P::Quoted, "enclosing quotes: Profiles.ini would strip them"},
      {L"General", P::OwnSection, "the program's own section"},
      {L"PROFILES", P::OwnSection, "the program's own section in another case"},
      {L"control", P::OwnSection, "the program's own section in another case"},
      {L"NULL", P::OwnSection, "the value the selector skips"},
      {L"\u0416", P::CodePage, "a letter the code page cannot hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name) + ": " + c.why);
    EXPECT_EQ(CheckName(c.name, Latin1Charset()), c.problem);
    // The yes-or-no answer must agree with the detailed one: usable exactly when CheckName finds
    // no problem.
    EXPECT_EQ(IsUsableName(c.name, Latin1Charset()), c.problem == P::None);
  }
}

TEST(NameCheckTest, TheLongestPathDecidesTheLength) {
  // The browser folder has 22 characters. For a name of n letters the temporary copy of
  // Contacts.adr takes 61 + n and that of the button file 59 + n, so name.adr with its 53 + 2n
  // leads only beyond eight letters.
  const NameFolders folders{L"C:\\Program Files\\Opera", L"C:\\Program Files\\Opera\\Buttons",
                            L"C:\\users\\me\\Desktop"};
  // Profile folder + "\" + name + ".adr" is the longest for long names, and is written first as
  // its temporary copy "name.adr~kst1a2b3c4d.tmp": 22 + 10 + n + 1 + n + 4 + 16.
  ASSERT_EQ(kTemporaryCopyExtra, std::wstring(L"~kst1a2b3c4d.tmp").size());
  // The name counts twice, as folder and as file. With 259 as the longest path allowed, which the
  // folder cases below pin down, fits is (259 - 53) / 2 = 103 and the path is exactly 259; one
  // more letter makes 261.
  const size_t fits = (kMaxPathLength - 53) / 2;
  EXPECT_EQ(LongestPath(std::wstring(fits, L'a'), folders), 53 + 2 * fits);
  EXPECT_TRUE(PathsFit(std::wstring(fits, L'a'), folders));
  EXPECT_FALSE(PathsFit(std::wstring(fits + 1, L'a'), folders));
  // 111 letters give 53 + 222 = 275. Without the 16 characters of the temporary suffix that is
  // 259, so a check of the final names alone would wrongly let it pass.
  EXPECT_FALSE(PathsFit(std::wstring(fits + 8, L'a'), folders)) << "the files fit, their temporary copies do not";
  EXPECT_FALSE(PathsFit(std::wstring(300, L'a'), folders));
  // A deep button folder or desktop decides by itself; the button file is copied through a
  // temporary copy, the shortcut is written by the shell.
  EXPECT_FALSE(PathsFit(L"Work", {L"C:\\O", std::wstring(227, L'b'), L""}));
  // 226 + 1 + 16 for "Work_buttons.ini" + 16 for the temporary suffix is 259, the last length that
  // fits; the 227 above makes 260. The other folders are short or empty so that they cannot
  // decide.
  EXPECT_TRUE(PathsFit(L"Work", {L"C:\\O", std::wstring(226, L'b'), L""}));
  EXPECT_FALSE(PathsFit(L"Work", {L"C:\\O", L"", std::wstring(251, L'd')}));
  // No temporary suffix counts here: 250 + 1 + 8 for "Work.lnk" is 259, and 251 makes 260.
  EXPECT_TRUE(PathsFit(L"Work", {L"C:\\O", L"", std::wstring(250, L'd')}));
  // A short name in a deep browser folder: the temporary copy of "Contacts.adr" is the longest.
  EXPECT_EQ(LongestPath(L"ab", {L"C:\\O", L"", L""}), 4u + 10 + 2 + 1 + 12 + 16);
}

// The answer is true only for a name that equals a registered one after case is ignored but not
// before. A caller that must also refuse exact duplicates needs a check of its own for them.
TEST(NameCheckTest, ANameDifferingOnlyInCaseIsCaught) {
  const std::vector<std::wstring> registered = {L"Work", L"J\u00FCrgen"};
  EXPECT_TRUE(DiffersOnlyInCase(registered, L"work", Latin1Charset()));
  EXPECT_TRUE(DiffersOnlyInCase(registered, L"WORK", Latin1Charset()));
  EXPECT_FALSE(DiffersOnlyInCase(registered, L"Work", Latin1Charset())) << "the exact name is the taken-name case";
  EXPECT_FALSE(DiffersOnlyInCase(registered, L"Works", Latin1Charset()));
  EXPECT_FALSE(DiffersOnlyInCase({}, L"opera", Latin1Charset()));
}

}  // namespace

// The one check of creation and rename, with the message that tells why.
TEST(NameCheckTest, OneRefusalForCreationAndRename) {
  std::vector<std::wstring> messages(kestrune::lang::kMessageCount);
  for (size_t i = 0; i < messages.size(); ++i) messages[i] = L"<" + std::to_wstring(130 + i) + L">";
  const std::vector<std::wstring> others = {L"Home", L"Work"};
  struct Case {
    const wchar_t* name;
    const wchar_t* said;  // empty: taken
  };
  const Case cases[] = {
      {L"", L"<130>"},
      {L"Opera", L"<131>"},
      {L"Opera 6", L"<132>"},
      {L"Work", L"<133>Work<240>"},
      {L"hOME", L"<133>hOME<240>"},
      {L"a\\b", L"<156>"},
      {L"CON", L"<165>"},
      {L"General", L"<167>"},
      {L"Kid", L""},
      {L"opera", L""},  // letter case counts for the default install's name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    EXPECT_EQ(NameRefusal(c.name, others, kestrune::ini::Latin1Charset(), messages), c.said);
  }
}
