// What renaming a profile rewrites: paths into its folder, its settings file's keys, its button
// list and its entry in Profiles.ini.
#include <gtest/gtest.h>

#include "registry/Rename.h"

using namespace kestrune::registry;

namespace {

// Runs the renaming rules on plain text, with no window and no file on disk. One fixed plan, Home
// becoming Work, is applied to single paths, to a settings file, to the lines of a button list and
// to the text of Profiles.ini. The inputs mix what has to follow the new name with near misses
// that have to stay, such as Home2. The tests share constants alone, so their order does not
// matter.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

const std::wstring kOld = L"C:\\Opera\\Profiles\\Home";
const std::wstring kNew = L"C:\\Opera\\Profiles\\Work";

// The fields are old name, new name, old folder, new folder and button folder. The names are
// needed beside the folders because files such as Home.adr and Home_buttons.ini carry the name
// too.
RenamePlan Plan() { return {L"Home", L"Work", kOld, kNew, L"C:\\Opera\\Buttons"}; }

TEST(Rename, PathsIntoTheOldFolderMoveWithIt) {
  struct Case {
    const wchar_t* value;
    const wchar_t* expected;  // null: unchanged
  };
  const Case cases[] = {
      {L"C:\\Opera\\Profiles\\Home\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},
      {L"C:\\Opera\\Profiles\\Home", L"C:\\Opera\\Profiles\\Work"},
      {L"C:\\Opera\\Profiles\\Home\\", L"C:\\Opera\\Profiles\\Work\\"},
      {L"c:\\OPERA\\profiles\\hOME\\Cache4", L"C:\\Opera\\Profiles\\Work\\Cache4"},     // another letter case
      {L"C:/Opera/Profiles/Home/Contacts.adr", L"C:\\Opera\\Profiles\\Work/Contacts.adr"},  // forward slashes
      {L"C:\\Opera\\\\Profiles\\Home\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},       // a doubled separator
      {L"C:\\Opera\\Profiles\\Home2\\Mail", nullptr},  // only starts like it
      {L"C:\\Opera\\Profiles\\Home2", nullptr},
      {L"C:\\Opera\\Profiles\\Homely.adr", nullptr},
      {L"C:\\Opera\\Profiles\\Home.adr", nullptr},
      {L"C:\\Opera\\Profiles", nullptr},
      {L"D:\\Opera\\Profiles\\Home\\Mail", nullptr},
      {L"X C:\\Opera\\Profiles\\Home\\Mail", nullptr},  // not at the start
      {L"", nullptr},
      {L"http://home.example.com/", nullptr},
  };
  // A match must end at a separator or at the end of the value, which keeps Home2 and Home.adr
  // out. The matched part becomes the new folder as spelled and the rest is kept, so
  // C:/Opera/Profiles/Home/Contacts.adr keeps its last slash.
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.value));
    // Without an expected text the result is compared with the input itself, so even a changed
    // slash or letter case fails.
    EXPECT_EQ(RewriteFolder(c.value, kOld, kNew), c.expected ? c.expected : c.value);
  }
  // The old folder given with a trailing backslash, the new one too.
  EXPECT_EQ(RewriteFolder(L"C:\\Opera\\Profiles\\Home\\Mail", kOld + L"\\", kNew + L"\\"), L"C:\\Opera\\Profiles\\Work\\Mail");
  // The two leading backslashes of a network path are part of it and must survive, although a
  // doubled separator further on counts as one.
  EXPECT_EQ(RewriteFolder(L"\\\\srv\\share\\Profiles\\Home\\Mail", L"\\\\SRV\\share\\Profiles\\Home", L"\\\\srv\\share\\Profiles\\W"),
            L"\\\\srv\\share\\Profiles\\W\\Mail");
}

TEST(Rename, TheSettingsFileFollows) {
  // Lines that must yield no edit are mixed in: the Home2 path, the title, the commented-out key,
  // the second Hot List File Ver2 of its section, and a Button Set outside User Prefs.
  const std::wstring text =
      L"Opera Preferences version 2.0\r\n"
      L"[User Prefs]\r\n"
      L"Opera Directory=C:\\Opera\\Profiles\\HOME\r\n"
      L"Hot List File Ver2=C:\\Opera\\Profiles\\Home\\Home.adr\r\n"
      L"Windows Storage File = \"c:\\opera\\profiles\\home\\home.win\"\r\n"
      L"Cache Directory4=C:\\Opera\\Profiles\\Home2\\Cache4\r\n"
      L"Button Directory=C:\\Opera\\Buttons\r\n"
      L"Button Set=Home_buttons.ini\r\n"
      L"Title=Opera - Home\r\n"
      L";Help Directory=C:\\Opera\\Profiles\\Home\\Help\r\n"
      L"Hot List File Ver2=C:\\Opera\\Profiles\\Home\\Second.adr\r\n"
      L"[Mail]\r\n"
      L"Mail Root Directory=C:\\Opera\\Profiles\\Home\\Mail\r\n"
      L"[MailBox]\r\n"
      L"AddressFile=C:\\Opera\\Contacts.adr\r\n"
      L"[Other]\r\n"
      L"Notes=C:\\Opera\\Profiles\\Home\\Home.adr.bak\r\n"
      L"Button Set=Home_buttons.ini\r\n";
  const std::vector<IniEdit> edits = SettingsEdits(EntriesOf(text), Plan());
  std::vector<std::wstring> got;
  // Each edit is flattened to section/key=value, so one comparison checks content, order and the
  // absence of extra edits.
  for (const IniEdit& e : edits) got.push_back(e.section + L"/" + e.key + L"=" + e.value);
  const std::vector<std::wstring> expected = {
      L"User Prefs/Opera Directory=C:\\Opera\\Profiles\\Work",
      L"User Prefs/Hot List File Ver2=C:\\Opera\\Profiles\\Work\\Work.adr",
      L"User Prefs/Windows Storage File=C:\\Opera\\Profiles\\Work\\Work.win",  // quotes read away
      L"User Prefs/Button Set=Work_buttons.ini",
      L"Mail/Mail Root Directory=C:\\Opera\\Profiles\\Work\\Mail",
      L"Other/Notes=C:\\Opera\\Profiles\\Work\\Home.adr.bak",  // into the folder, but not the bookmarks
  };
  EXPECT_EQ(got, expected);
}

TEST(Rename, TheButtonListNamesTheRenamedButtonFile) {
  // The leading number passes through untouched. The button file is found in any letter case and
  // written back in the plan's spelling, while mine.ini moves because it lies in the profile's
  // folder.
  std::vector<std::wstring> lines = {L"3", L"C:\\Opera\\Buttons\\standard.ini", L"c:\\opera\\buttons\\HOME_buttons.ini",
                                     L"C:\\Opera\\Buttons\\Home2_buttons.ini", L"C:\\Opera\\Profiles\\Home\\mine.ini"};
  EXPECT_TRUE(RenameButtonList(lines, Plan()));
  const std::vector<std::wstring> expected = {L"3", L"C:\\Opera\\Buttons\\standard.ini", L"C:\\Opera\\Buttons\\Work_buttons.ini",
                                              L"C:\\Opera\\Buttons\\Home2_buttons.ini", L"C:\\Opera\\Profiles\\Work\\mine.ini"};
  EXPECT_EQ(lines, expected);
  std::vector<std::wstring> others = {L"1", L"C:\\Opera\\Buttons\\standard.ini"};
  // The result tells whether a line changed; here none names the profile.
  EXPECT_FALSE(RenameButtonList(others, Plan()));
}

TEST(Rename, TheRegistryEntryKeepsItsPlace) {
  // The section [home] matches in another letter case, but the value Num3=home does not. Blanks,
  // the comment and the mixed line ends must come through unchanged.
  const std::wstring text =
      L"[General]\r\nUpdated=6\r\n"
      L"[Profiles]\r\nProfileCount=3\r\nNum1=Home2\r\nNum2 = Home\r\nNum3=home\r\nNum4=Home\r\n"
      L"[Home2]\r\nOpera Path=C:\\Opera\r\nProfile Path=C:\\Opera\\Profiles\\Home2\r\n"
      L" [home] ; comment\nOpera Path=C:\\Opera\nprofile path = C:\\Opera\\Profiles\\Home\\\n"
      L"[Control]\r\nFont=Tahoma";
  const std::wstring expected =
      L"[General]\r\nUpdated=6\r\n"
      L"[Profiles]\r\nProfileCount=3\r\nNum1=Home2\r\nNum2 = Work\r\nNum3=home\r\nNum4=Work\r\n"
      L"[Home2]\r\nOpera Path=C:\\Opera\r\nProfile Path=C:\\Opera\\Profiles\\Home2\r\n"
      L" [Work] ; comment\nOpera Path=C:\\Opera\nprofile path = C:\\Opera\\Profiles\\Work\n"
      L"[Control]\r\nFont=Tahoma";
  EXPECT_EQ(RenameRegistryEntry(text, Plan()), expected);
  // A name in the list without a section of its own gives an empty text instead of a half-renamed
  // registry.
  EXPECT_EQ(RenameRegistryEntry(L"[Profiles]\r\nNum1=Home\r\n", Plan()), L"");
}

}  // namespace
