// What renaming a profile rewrites: its settings file, its button list and its entry in
// Profiles.ini.
#include <gtest/gtest.h>

#include "registry/Rename.h"

using namespace kestrune;
using namespace kestrune::registry;

namespace {

// Both folders are written without a closing backslash; the registry test feeds Home's path with
// one and expects this form back.
const std::wstring kOld = L"C:\\Opera\\Profiles\\Home";
const std::wstring kNew = L"C:\\Opera\\Profiles\\Work";

// The values go in by position: old and new name, old and new folder, button folder, install
// folder, then `renamedFiles`, the extensions of the files that take the new name. A field moved
// in RenamePlan would shift their meaning here.
RenamePlan Plan() { return {L"Home", L"Work", kOld, kNew, L"C:\\Opera\\Buttons", L"C:\\Opera", {L".adr", L".win"}}; }

// Holds only for texts in which something changes, since it expects RenameSettings to return true.
// It gives back the whole document as bytes, so the callers also check lines that must stay as
// they were.
std::string Rewritten(const std::string& text, const RenamePlan& plan) {
  ini::Document doc(text, ini::Latin1Charset());
  EXPECT_TRUE(RenameSettings(doc, plan, nullptr));
  return doc.bytes();
}

TEST(Rename, TheSettingsFileFollows) {
  // Each line is a case of its own. HOME matches in other letter case, Home2 must not match
  // although it starts with Home, and the commented line stays. The relative Profiles\Home\console
  // is rewritten too, and the file URL in the second [User Prefs] shows that a repeated section
  // counts.
  const std::string text =
      "Opera Preferences version 2.0\r\n"
      "[User Prefs]\r\n"
      "Opera Directory=C:\\Opera\\Profiles\\HOME\r\n"
      "Hot List File Ver2=C:\\Opera\\Profiles\\Home\\Home.adr\r\n"
      "Windows Storage File = \"c:\\opera\\profiles\\home\\home.win\"\r\n"
      "Cache Directory4=C:\\Opera\\Profiles\\Home2\\Cache4\r\n"
      "Button Directory=C:\\Opera\\Buttons\r\n"
      "Button Set=Home_buttons.ini\r\n"
      "Title=Opera - Home\r\n"
      ";Help Directory=C:\\Opera\\Profiles\\Home\\Help\r\n"
      "Console=Profiles\\Home\\console\r\n"
      "[Mail]\r\n"
      "Mail Root Directory=C:\\Opera\\Profiles\\Home\\Mail\r\n"
      "[Other]\r\n"
      "Notes=C:\\Opera\\Profiles\\Home\\Home.adr.bak\r\n"
      "Button Set=Home_buttons.ini\r\n"
      "Title=Opera - Home\r\n"
      "[User Prefs]\r\n"
      "Personal Start Page=file:///C:/Opera/Profiles/Home/start.html\r\n";
  // A rewritten path takes the plan's spelling and loses its quotes, while the spaces round the
  // equals sign stay. Button Set and Title change in [User Prefs] but not in [Other]; paths change
  // in each of the sections.
  const std::string expected =
      "Opera Preferences version 2.0\r\n"
      "[User Prefs]\r\n"
      "Opera Directory=C:\\Opera\\Profiles\\Work\r\n"
      "Hot List File Ver2=C:\\Opera\\Profiles\\Work\\Work.adr\r\n"
      "Windows Storage File = C:\\Opera\\Profiles\\Work\\Work.win\r\n"
      "Cache Directory4=C:\\Opera\\Profiles\\Home2\\Cache4\r\n"
      "Button Directory=C:\\Opera\\Buttons\r\n"
      "Button Set=Work_buttons.ini\r\n"
      "Title=Opera - Work\r\n"
      ";Help Directory=C:\\Opera\\Profiles\\Home\\Help\r\n"
      "Console=Profiles\\Work\\console\r\n"
      "[Mail]\r\n"
      "Mail Root Directory=C:\\Opera\\Profiles\\Work\\Mail\r\n"
      "[Other]\r\n"
      "Notes=C:\\Opera\\Profiles\\Work\\Home.adr.bak\r\n"  // into the folder, but not the bookmarks
      "Button Set=Home_buttons.ini\r\n"
      "Title=Opera - Home\r\n"
      "[User Prefs]\r\n"
      "Personal Start Page=file:///C:/Opera/Profiles/Work/start.html\r\n";
  EXPECT_EQ(Rewritten(text, Plan()), expected);

  // Files named after the profile that are not renamed keep their names; a title the user made keeps it.
  RenamePlan kept = Plan();
  // With .adr out of the list, the path to Home.adr follows the folder and keeps its last part:
  // Profiles\Home\Home.adr becomes Profiles\Work\Home.adr.
  kept.renamedFiles = {L".win"};
  EXPECT_EQ(Rewritten("[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Home\\Home.adr\r\nTitle=Opera - Home at home\r\n", kept),
            "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Work\\Home.adr\r\nTitle=Opera - Home at home\r\n");
}

TEST(Rename, AnotherProfilesValuesFollowTheFolder) {
  // The key stands twice and each line is judged by its own value: the first follows Home, the
  // second belongs to Kid and stays.
  ini::Document doc(std::string("[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Home\\Home.adr\r\n"
                                "Hot List File Ver2=C:\\Opera\\Profiles\\Kid\\Kid.adr\r\n"
                                "[Mail]\r\nMail Root Directory=c:\\opera\\profiles\\home\\mail\r\n"),
                    ini::Latin1Charset());
  // Starts as true so that the check below proves the call itself sets it to false.
  bool unwritable = true;
  EXPECT_TRUE(FollowFolder(doc, Plan(), nullptr, unwritable));
  EXPECT_FALSE(unwritable);
  // Home's bookmarks, which it shares, are Work.adr now.
  EXPECT_EQ(doc.bytes(), "[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Work\\Work.adr\r\n"
                         "Hot List File Ver2=C:\\Opera\\Profiles\\Kid\\Kid.adr\r\n"
                         "[Mail]\r\nMail Root Directory=C:\\Opera\\Profiles\\Work\\mail\r\n");
  // Home2 shares its first letters with Home but is another folder, so the call must report no
  // change and leave the document unmarked.
  ini::Document untouched(std::string("[User Prefs]\r\nHot List File Ver2=C:\\Opera\\Profiles\\Home2\\a.adr\r\n"),
                          ini::Latin1Charset());
  EXPECT_FALSE(FollowFolder(untouched, Plan(), nullptr, unwritable));
  EXPECT_FALSE(untouched.changed());
}

TEST(Rename, TheButtonListNamesTheRenamedButtonFile) {
  // The first line is a number, not a path, and passes through. HOME_buttons.ini matches despite
  // its case and comes back spelled as in the plan; mine.ini lies in the profile's folder, so its
  // folder changes and its name does not.
  std::vector<std::wstring> lines = {L"3", L"C:\\Opera\\Buttons\\standard.ini", L"c:\\opera\\buttons\\HOME_buttons.ini",
                                     L"C:\\Opera\\Buttons\\Home2_buttons.ini", L"C:\\Opera\\Profiles\\Home\\mine.ini"};
  EXPECT_TRUE(RenameButtonList(lines, Plan(), nullptr));
  const std::vector<std::wstring> expected = {L"3", L"C:\\Opera\\Buttons\\standard.ini", L"C:\\Opera\\Buttons\\Work_buttons.ini",
                                              L"C:\\Opera\\Buttons\\Home2_buttons.ini", L"C:\\Opera\\Profiles\\Work\\mine.ini"};
  EXPECT_EQ(lines, expected);
  // Without a line that concerns the profile the result is false, which tells the caller that
  // nothing was rewritten.
  std::vector<std::wstring> others = {L"1", L"C:\\Opera\\Buttons\\standard.ini"};
  EXPECT_FALSE(RenameButtonList(others, Plan(), nullptr));
}

TEST(Rename, TheRegistryEntryKeepsItsPlace) {
  // Num2 and Num4 spell the name exactly and change, even though Num4 lies beyond ProfileCount;
  // Num3 differs in case and stays. The section header, by contrast, matches as [home]. Spaces,
  // the trailing comment, bare line feeds and the missing last line end must all survive.
  const std::string text =
      "[General]\r\nUpdated=6\r\n"
      "[Profiles]\r\nProfileCount=3\r\nNum1=Home2\r\nNum2 = Home\r\nNum3=home\r\nNum4=Home\r\n"
      "[Home2]\r\nOpera Path=C:\\Opera\r\nProfile Path=C:\\Opera\\Profiles\\Home2\r\n"
      " [home] ; comment\nOpera Path=C:\\Opera\nprofile path = C:\\Opera\\Profiles\\Home\\\n"
      "[Control]\r\nFont=Tahoma";
  const std::string expected =
      "[General]\r\nUpdated=6\r\n"
      "[Profiles]\r\nProfileCount=3\r\nNum1=Home2\r\nNum2 = Work\r\nNum3=home\r\nNum4=Work\r\n"
      "[Home2]\r\nOpera Path=C:\\Opera\r\nProfile Path=C:\\Opera\\Profiles\\Home2\r\n"
      " [Work] ; comment\nOpera Path=C:\\Opera\nprofile path = C:\\Opera\\Profiles\\Work\n"
      "[Control]\r\nFont=Tahoma";
  ini::Document doc(text, ini::Latin1Charset());
  ASSERT_TRUE(RenameRegistryEntry(doc, Plan()));
  EXPECT_EQ(doc.bytes(), expected);
  // The file spells this key in lower case, so the lookup has to ignore letter case to find the
  // value.
  EXPECT_EQ(doc.Get(L"Work", L"Profile Path", L""), kNew);
  EXPECT_FALSE(doc.HasSection(L"Home"));

  // A rename in letter case alone.
  ini::Document cased(std::string("[Profiles]\r\nNum1=Zeta\r\n[Zeta]\r\nProfile Path=C:\\Opera\\Profiles\\Zeta\r\n"),
                      ini::Latin1Charset());
  // Old and new name are equal when case is ignored, yet the entry must still be rewritten and the
  // call must return true.
  ASSERT_TRUE(RenameRegistryEntry(cased, {L"Zeta", L"ZETA", L"C:\\Opera\\Profiles\\Zeta", L"C:\\Opera\\Profiles\\ZETA", L"", L"C:\\Opera", {}}));
  EXPECT_EQ(cased.bytes(), "[Profiles]\r\nNum1=ZETA\r\n[ZETA]\r\nProfile Path=C:\\Opera\\Profiles\\ZETA\r\n");

  // A Num line alone is not enough: without a [Home] section there is no entry to rename, and the
  // call returns false.
  ini::Document none(std::string("[Profiles]\r\nNum1=Home\r\n"), ini::Latin1Charset());
  EXPECT_FALSE(RenameRegistryEntry(none, Plan()));
}

}  // namespace
