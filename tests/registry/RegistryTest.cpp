// The profile registry in Profiles.ini: listing, entering and removing profiles on real files.
#include <gtest/gtest.h>
#include <windows.h>

#include "TestFiles.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "registry/Registry.h"

using kestrune::Error;
using kestrune::IniFile;
using namespace kestrune::registry;
using namespace kestrune::testfiles;
using Names = std::vector<std::wstring>;

namespace {

// For messages only; a character outside ASCII shows as a question mark.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

// Each test works on a Profiles.ini in a temporary folder of its own, which does not exist until
// the test writes or enters something.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempFolder(L"registry"); }
  // Also runs when an ASSERT has ended the test early, so no folder is left behind for that
  // reason.
  void TearDown() override { RemoveFolder(dir_); }

  // Nothing is put between the two parts, so dir_ has to end in a backslash.
  std::wstring Path() const { return dir_ + L"Profiles.ini"; }
  void Write(const std::string& text) { WriteBytes(Path(), text); }
  std::string Bytes() const { return ReadBytes(Path()); }
  // Opens the file anew for each call. With defaultInstall the name Opera follows the registered
  // profiles.
  Names List(bool defaultInstall = true) const { return ProfileNames(IniFile(Path()), defaultInstall); }
  // The lines of the section as "key=value" in file order, so a comparison also covers where an
  // entry stands.
  Names ProfilesSection() const { return IniFile(Path()).ReadSectionValues(L"Profiles"); }
  // As creation enters a profile: into the file's document, which it then writes whole.
  void Enter(const wchar_t* installDir, const wchar_t* name, const wchar_t* browserDir, const wchar_t* profileDir) {
    // ReadBytes gives the text "<missing>" when there is no file. It has to become an empty
    // document here, or the marker would be parsed as the file's content.
    const std::string bytes = Bytes();
    kestrune::ini::Document doc(bytes == "<missing>" ? std::string() : bytes, kestrune::AnsiCharset());
    EnterProfile(doc, Path(), installDir, name, browserDir, profileDir);
    // Reached only if EnterProfile did not throw, so a failed entry leaves the file as it was.
    kestrune::files::ReplaceAtomically(Path(), doc.bytes());
  }

  // Checks the message as well as the throw. The offending text stands between the quotes, so an
  // empty count is reported as '' is not a valid integer value.
  template <class F>
  void ExpectInvalidInteger(const std::wstring& text, F call) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.text(), L"'" + text + L"' is not a valid integer value");
    }
  }

  std::wstring dir_;
};

// Listing is a pure read: it gives the same answer twice and must not create the file.
TEST_F(RegistryTest, WithoutAFileOnlyTheDefaultInstallIsListed) {
  EXPECT_EQ(List(true), Names{L"Opera"});
  EXPECT_EQ(List(true), Names{L"Opera"}) << "a second fill differs";
  EXPECT_EQ(List(false), Names{});
  EXPECT_FALSE(kestrune::files::Exists(Path()));
}

TEST_F(RegistryTest, ListingTakesNum0ToTheCountInNumberOrder) {
  struct Case {
    const char* profiles;
    Names expected;  // before "Opera"
  };
  // Numbers decide the order and the count is the last number taken. With a count of 3, Num1=A and
  // Num3=C, the missing Num2 is passed over and gives A, C. An entry that is present but empty is
  // listed, and only NULL in capitals is skipped. Num0 counts as well, but a negative count shuts
  // out even that.
  const Case cases[] = {
      {"ProfileCount=3\r\nNum1=A\r\nNum2=B\r\nNum3=C", {L"A", L"B", L"C"}},
      {"ProfileCount=3\r\nNum1=A\r\nNum3=C", {L"A", L"C"}},                    // gap
      {"ProfileCount=3\r\nNum1=A\r\nNum2=NULL\r\nNum3=C", {L"A", L"C"}},       // the sentinel
      {"ProfileCount=3\r\nNum1=A\r\nNum2=null\r\nNum3=C", {L"A", L"null", L"C"}},
      {"ProfileCount=3\r\nNum1=A\r\nNum2=\r\nNum3=C", {L"A", L"", L"C"}},      // an empty entry is listed
      {"ProfileCount=1\r\nNum1=A\r\nNum0=X", {L"X", L"A"}},                    // Num0 first
      {"ProfileCount=1\r\nNum1=A\r\nNum2=B", {L"A"}},                          // beyond the count
      {"ProfileCount=0\r\nNum1=A", {}},
      {"ProfileCount=-2\r\nNum0=X\r\nNum1=A", {}},
      {"Num1=A", {}},                                                          // no count reads as 0
      {"ProfileCount=3\r\nNum3=C\r\nNum1=A\r\nnum2=B", {L"A", L"B", L"C"}},  // file order and case do not matter
      {"ProfileCount=2\r\nNum01=Z\r\nNum 2=Y\r\nNum2=B", {L"B"}},            // other names are other keys
      {"ProfileCount=2\r\nNum1=B\r\nNum2=B", {L"B", L"B"}},                  // no test for repeated names
      {"ProfileCount=2147483647\r\nNum1=A\r\nNum70000=E", {L"A", L"E"}},     // a wild count lists quickly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profiles);
    // The sections around it must not leak into the list: neither General nor the profile's own
    // section A adds a name.
    Write(std::string("[General]\r\nUpdated=6\r\n[Profiles]\r\n") + c.profiles + "\r\n[A]\r\nOpera Path=C:\\Opera\r\n");
    Names withOpera = c.expected;
    withOpera.push_back(L"Opera");
    EXPECT_EQ(List(true), withOpera);
    EXPECT_EQ(List(false), c.expected);
  }
}

// An empty count is an error here, whereas a missing one reads as 0 in the table above. Trailing
// letters, as in 3x, are refused rather than cut off.
TEST_F(RegistryTest, ACountThatIsNotANumberListsNothing) {
  for (const char* count : {"abc", "", "3x"}) {
    Write(std::string("[Profiles]\r\nProfileCount=") + count + "\r\nNum1=A\r\n");
    const std::wstring text(count, count + strlen(count));
    ExpectInvalidInteger(text, [&] { List(true); });
  }
}

TEST_F(RegistryTest, EnteringFromCreationIntoANewFile) {
  // The install folder goes into Opera Ini with its trailing backslash as given, the browser
  // folder into Opera Path without one.
  Enter(L"C:\\Program Files\\Opera\\", L"Work", L"C:\\Program Files\\Opera",
               L"C:\\Program Files\\Opera\\Profiles\\Work");
  // Compared byte for byte, which fixes the order of sections and keys and the CRLF line ends too.
  EXPECT_EQ(Bytes(),
            "[General]\r\nOpera Ini=C:\\Program Files\\Opera\\\r\nUpdated=3\r\n"
            "[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n"
            "[Work]\r\nOpera Path=C:\\Program Files\\Opera\r\nProfile Path=C:\\Program Files\\Opera\\Profiles\\Work\r\n");
  EXPECT_EQ(List(true), (Names{L"Work", L"Opera"}));
}

// The new number is the count plus one: 2 becomes 3 and the name goes into Num3. In General,
// Updated is overwritten with 3, while the other key stays.
TEST_F(RegistryTest, EnteringFromCreationAppendsAfterTheCount) {
  Write("[General]\r\nUpdated=6\r\nActive Tab=tabCustom\r\n[Profiles]\r\nProfileCount=2\r\nNum1=A\r\nNum2=B\r\n");
  Enter(L"C:\\Opera\\", L"C", L"C:\\Opera", L"C:\\Opera\\Profiles\\C");
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadString(L"General", L"Updated", L""), L"3");
  EXPECT_EQ(ini.ReadString(L"General", L"Active Tab", L""), L"tabCustom");
  EXPECT_EQ(ProfilesSection(), (Names{L"ProfileCount=3", L"Num1=A", L"Num2=B", L"Num3=C"}));
  EXPECT_EQ(ini.ReadString(L"C", L"Profile Path", L""), L"C:\\Opera\\Profiles\\C");

  Write("[Profiles]\r\nProfileCount=two\r\n");
  // The count is read before anything is written out, so the error leaves the file untouched.
  ExpectInvalidInteger(L"two", [&] { Enter(L"C:\\Opera\\", L"D", L"C:\\Opera", L"x"); });
  EXPECT_EQ(Bytes(), "[Profiles]\r\nProfileCount=two\r\n");
}

// This path takes an open IniFile and the names already listed, and returns whether it entered the
// profile. Unlike creation it writes no General section.
TEST_F(RegistryTest, EnteringFromTheUpdateDialogSkipsOnlyAnExactMatch) {
  const Names listed = {L"Work", L"Opera"};
  IniFile ini(Path());
  // Work is in the list, so nothing is written and the file does not even come into being.
  EXPECT_FALSE(EnterUpgradedProfile(ini, listed, L"Work", L"C:\\Opera", L"C:\\Opera\\Profiles\\Work"));
  EXPECT_FALSE(kestrune::files::Exists(Path()));

  // Differs from Work in letter case only, which is enough for a new entry. Its number comes from
  // the file, not from the length of the list: without a file the count starts at 0, so the entry
  // is Num1 although two names are listed.
  EXPECT_TRUE(EnterUpgradedProfile(ini, listed, L"work", L"C:\\Opera", L"C:\\Opera\\Profiles\\work"));
  EXPECT_EQ(Bytes(),
            "[Profiles]\r\nProfileCount=1\r\nNum1=work\r\n"
            "[work]\r\nOpera Path=C:\\Opera\r\nProfile Path=C:\\Opera\\Profiles\\work\r\n");

  // An exact match leaves an existing file byte for byte.
  const std::string before = Bytes();
  // The default install's name is in the list like any other and blocks an entry of the same name.
  EXPECT_FALSE(EnterUpgradedProfile(ini, listed, L"Opera", L"C:\\Opera", L"C:\\Opera\\Profiles\\Opera"));
  EXPECT_EQ(Bytes(), before);
}

// No folding of case and no trimming of blanks.
TEST(RegistryCheck, checkthisitemComparesExactly) {
  const Names listed = {L"Work", L"", L"Opera"};
  EXPECT_TRUE(checkthisitem(listed, L"Work"));
  // Found only because the list holds an empty entry; the last check shows that an empty list does
  // not contain the empty name.
  EXPECT_TRUE(checkthisitem(listed, L""));
  EXPECT_TRUE(checkthisitem(listed, L"Opera"));
  for (const wchar_t* other : {L"work", L"WORK", L"Work ", L" Work", L"opera", L"Wor"})
    EXPECT_FALSE(checkthisitem(listed, other)) << Narrow(other);
  EXPECT_FALSE(checkthisitem({}, L""));
}

// The listing stops at the count, so the later names have to close up when it drops by one, or the
// last of them would no longer be listed.
TEST_F(RegistryTest, RemovingMovesTheLaterEntriesDown) {
  struct Case {
    const char* profiles;
    const wchar_t* name;
    Names after;   // the [Profiles] section afterwards
    Names listed;  // the selector afterwards, without "Opera"
  };
  // Removing B from A, B, C with a count of 3: C moves from Num3 to Num2, the count becomes 2, and
  // B is put at Num4, the old count plus one. That lies beyond the new count, so it is kept in the
  // file but not listed.
  const Case cases[] = {
      {"ProfileCount=3\r\nNum1=A\r\nNum2=B\r\nNum3=C", L"B",
       {L"ProfileCount=2", L"Num1=A", L"Num2=C", L"Num4=B"}, {L"A", L"C"}},
      {"ProfileCount=3\r\nNum1=A\r\nNum2=B\r\nNum3=C", L"C",
       {L"ProfileCount=2", L"Num1=A", L"Num2=B", L"Num4=C"}, {L"A", L"B"}},
      {"ProfileCount=3\r\nNum1=A\r\nNum2=B\r\nNum3=C", L"A",
       {L"ProfileCount=2", L"Num1=B", L"Num2=C", L"Num4=A"}, {L"B", L"C"}},
      // A leftover beyond the count moves down into the last number.
      {"ProfileCount=3\r\nNum1=A\r\nNum2=B\r\nNum3=C\r\nNum4=Old", L"C",
       {L"ProfileCount=2", L"Num1=A", L"Num2=B", L"Num3=Old", L"Num4=C"}, {L"A", L"B"}},
      // A gap stays a gap and is not listed as an empty entry.
      {"ProfileCount=3\r\nNum1=A\r\nNum3=C", L"A", {L"ProfileCount=2", L"Num2=C", L"Num4=A"}, {L"C"}},
      // Only the first of two equal names goes.
      {"ProfileCount=3\r\nNum1=B\r\nNum2=A\r\nNum3=B", L"B",
       {L"ProfileCount=2", L"Num1=A", L"Num2=B", L"Num4=B"}, {L"A", L"B"}},
      {"ProfileCount=1\r\nNum1=Only", L"Only", {L"ProfileCount=0", L"Num2=Only"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name) + " from " + c.profiles);
    Write(std::string("[Profiles]\r\n") + c.profiles + "\r\n");
    IniFile ini(Path());
    EXPECT_TRUE(RemoveProfile(ini, c.name));
    EXPECT_EQ(ProfilesSection(), c.after);
    // Reads the file again through the listing, to show that the name parked beyond the count does
    // not come back.
    EXPECT_EQ(List(false), c.listed);
  }
}

// The search covers Num1 to the count. So Zero at Num0 is not found, although the listing would
// show it, nor is Past at Num3 with a count of 2. The other names fail on letter case, a trailing
// blank or having no entry.
TEST_F(RegistryTest, RemovingANameNoEntryHoldsChangesNothing) {
  const std::string file =
      "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=2\r\nNum0=Zero\r\nNum1=A\r\nNum2=B\r\nNum3=Past\r\n";
  for (const wchar_t* name : {L"b", L"A ", L"Zero", L"Past", L"Nobody", L""}) {
    // Written afresh for each name, so that one wrong removal does not spoil the cases after it.
    Write(file);
    IniFile ini(Path());
    EXPECT_FALSE(RemoveProfile(ini, name)) << Narrow(name);
    EXPECT_EQ(Bytes(), file) << Narrow(name);
  }
}

// Stricter than the listing, which takes a missing count as 0: a removal without one is an error.
TEST_F(RegistryTest, RemovingNeedsANumericCount) {
  for (const char* count : {"", "x"}) {
    // The empty case leaves the ProfileCount line out altogether; the count then reads as empty
    // text, which is what the message quotes.
    const std::string file = std::string("[Profiles]\r\n") + (*count ? "ProfileCount=x\r\n" : "") + "Num1=A\r\n";
    Write(file);
    IniFile ini(Path());
    ExpectInvalidInteger(std::wstring(count, count + strlen(count)), [&] { RemoveProfile(ini, L"A"); });
    // The error comes before the first change, so no entries are left half moved.
    EXPECT_EQ(Bytes(), file);
  }
}

// After a removal the next profile takes the freed number and everything is listed once.
TEST_F(RegistryTest, EnteringAfterRemovingReusesTheNumber) {
  for (const wchar_t* name : {L"A", L"B", L"C"}) Enter(L"C:\\Opera\\", name, L"C:\\Opera", L"p");
  IniFile ini(Path());
  ASSERT_TRUE(RemoveProfile(ini, L"B"));
  // After the removal the file holds A and C with a count of 2, and B at Num4. D therefore goes
  // into Num3 and the count returns to 3, which still leaves B outside the listing.
  EnterUpgradedProfile(ini, List(true), L"D", L"C:\\Opera", L"p");
  EXPECT_EQ(List(true), (Names{L"A", L"C", L"D", L"Opera"}));
  EXPECT_EQ(ini.ReadString(L"Profiles", L"ProfileCount", L""), L"3");
}

// A profile's name is also the name of its section in Profiles.ini, so General and Profiles would
// collide with the registry's own sections, in any letter case. NULL is different: the listing
// skips only that exact spelling, so Null remains usable.
TEST(RegistryNames, ReservedNames) {
  for (const wchar_t* name : {L"General", L"general", L"PROFILES", L"Control", L" Control", L"NULL"})
    EXPECT_TRUE(IsReservedName(name)) << Narrow(name);
  // Names that merely contain or resemble a reserved one are allowed. The empty name is not
  // reserved either, so a caller that wants to refuse it needs a test of its own.
  for (const wchar_t* name : {L"Generals", L"Work", L"Opera", L"Null", L"Profile", L""})
    EXPECT_FALSE(IsReservedName(name)) << Narrow(name);
}

}  // namespace
