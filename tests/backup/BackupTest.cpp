// A backup archive's description, its layout, and what a restore under another name, folder and
// browser folder rewrites.
#include <gtest/gtest.h>

#include <set>

#include "backup/Backup.h"

using namespace kestrune;
using namespace kestrune::backup;

namespace {

// The common example for the tests below, which rely on the order of the shared items: a file at
// 0, a folder at 1 and a folder with a name beyond ASCII at 2. A folder's entry ends in a slash.
Description Archived() {
  Description d;
  d.name = L"Home";
  d.folder = L"C:\\Program Files\\Opera\\Profiles\\Home";
  d.browserFolder = L"C:\\Program Files\\Opera";
  d.settingsFile = L"Opera6.ini";
  d.buttonDir = L"C:\\Program Files\\Opera\\Buttons";
  d.buttonFile = "buttons/Home_buttons.ini";
  d.date = L"2027-01-02 18:30";
  d.version = L"Kestrune 3.11.0.0";
  // Entry names are UTF-8 bytes, paths are wide strings. The literal with the umlaut is split
  // because a hexadecimal escape would otherwise swallow the "e" after it.
  d.shared = {{"shared/1/opera6.adr", L"C:\\Program Files\\Opera\\opera6.adr"},
              {"shared/2/Mail/", L"C:\\Program Files\\Opera\\Profiles\\Work\\Mail"},
              {"shared/3/Gr\xC3\xBC\xC3\x9F" "e/", L"C:\\Program Files\\Opera\\Gr\u00fc\u00dfe"}};
  return d;
}

// Moves the example to another drive and browser folder, so a path that was not rewritten is easy
// to tell from one that was.
Restoring To(const std::wstring& name) {
  Restoring r;
  r.from = Archived();
  r.newName = name;
  r.browserDir = L"D:\\Opera";
  r.newDir = L"D:\\Opera\\Profiles\\" + name;
  r.buttonDir = L"D:\\Opera\\Buttons";
  return r;
}

// Builds an entry from its name alone. A trailing slash makes it a folder, and a name that
// SafeEntryPath refuses is left with an empty path.
zip::Entry EntryOf(const std::string& name) {
  zip::Entry e;
  e.name = name;
  e.folder = !name.empty() && name.back() == '/';
  e.path = zip::SafeEntryPath(name).value_or(L"");
  return e;
}

TEST(BackupDescription, ReadsBackWhatItWrote) {
  Description d = Archived();
  d.name = L"Zuhause \u00e9t\u00e9";  // a name beyond ASCII survives as UTF-8
  const std::string text = DescriptionText(d);
  // The text starts with the UTF-8 byte order mark, and the reader has to accept its own output
  // with the mark in front.
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  const std::optional<Description> read = ReadDescription(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, d.name);
  EXPECT_EQ(read->folder, d.folder);
  EXPECT_EQ(read->browserFolder, d.browserFolder);
  EXPECT_EQ(read->settingsFile, d.settingsFile);
  EXPECT_EQ(read->buttonDir, d.buttonDir);
  EXPECT_EQ(read->buttonFile, d.buttonFile);
  EXPECT_EQ(read->date, d.date);
  EXPECT_EQ(read->version, d.version);
  // The count is asserted before the items are indexed.
  ASSERT_EQ(read->shared.size(), 3u);
  EXPECT_EQ(read->shared[1].entry, "shared/2/Mail/");
  EXPECT_TRUE(read->shared[1].folder());
  EXPECT_EQ(read->shared[0].path, d.shared[0].path);
}

TEST(BackupDescription, RefusesWhatIsNotOne) {
  const std::string good = "[Backup]\r\nName=Home\r\nFolder=C:\\P\\Home\r\nBrowser Folder=C:\\P\r\nSettings File=Opera6.ini\r\n";
  // The base text must be accepted first, so that each refusal below can be put down to the one
  // thing its case changes. It also shows that the button file, the date, the version and the
  // shared items may be absent.
  ASSERT_TRUE(ReadDescription(good));
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another program's file", "[Settings]\r\nName=Home\r\nFolder=C:\\P\\Home\r\nBrowser Folder=C:\\P\r\nSettings File=Opera6.ini\r\n"},
      {"no name", "[Backup]\r\nFolder=C:\\P\\Home\r\nBrowser Folder=C:\\P\r\nSettings File=Opera6.ini\r\n"},
      {"no browser folder", "[Backup]\r\nName=Home\r\nFolder=C:\\P\\Home\r\nSettings File=Opera6.ini\r\n"},
      {"a settings file that is none", good.substr(0, good.find("Settings")) + "Settings File=..\\..\\boot.ini\r\n"},
      {"a shared entry outside shared/", good + "[Shared]\r\nprofile/Opera6.ini=C:\\P\\x\r\n"},
      {"a button file outside buttons/", good + "Button File=../x.ini\r\n"},
      {"not UTF-8", "[Backup]\r\nName=\xff\xfe\r\n"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadDescription(c.text)) << c.why;
}

TEST(BackupLayout, OnlyOurEntriesPass) {
  const Description d = Archived();
  std::vector<zip::Entry> entries;
  for (const char* name : {"kestrune-backup.ini", "profile/", "profile/Opera6.ini", "profile/Mail/inbox.mbs",
                           "buttons/Home_buttons.ini", "shared/1/opera6.adr", "shared/2/Mail/a/b.mbs"})
    entries.push_back(EntryOf(name));
  EXPECT_TRUE(OnlyOurEntries(entries, d));
  // Each stranger is added alone to a list that passes. The third item's entry is a named folder,
  // so "shared/3/x" has the right number and still fails. A shared file must match in full, so
  // "opera6.adr.bak" is not covered by "opera6.adr".
  for (const char* stranger : {"readme.txt", "buttons/Other_buttons.ini", "shared/3/x", "shared/1/opera6.adr.bak"}) {
    std::vector<zip::Entry> more = entries;
    more.push_back(EntryOf(stranger));
    EXPECT_FALSE(OnlyOurEntries(more, d)) << stranger;
  }
}

TEST(BackupLayout, EachEntryGoesToItsPlaceInTheNewFolder) {
  const Restoring r = To(L"Work");
  RestoreWrites writes;
  // Pairs a shared item with the name its copy gets at the top of the new folder. The pointers
  // lead into r.from, so r has to outlive writes. Item 0 is left out, which is why its entry has
  // no target below.
  writes.sharedCopies = {{&r.from.shared[1], L"Mail"}, {&r.from.shared[2], L"Gr\u00fc\u00dfe"}};
  // Targets are relative to the new folder, and nullopt means that the entry is not unpacked
  // there. For "home.WIN" the stem matches Home whatever its letter case and becomes Work, while
  // the extension comes out in lower case.
  const struct {
    const char* entry;
    std::optional<std::wstring> to;
  } cases[] = {
      {"profile/Mail/inbox.mbs", L"Mail\\inbox.mbs"},
      {"profile/Home.adr", L"Work.adr"},  // named after the profile: the new name
      {"profile/home.WIN", L"Work.win"},
      {"profile/Sub/Home.adr", L"Sub\\Home.adr"},  // only at the top
      {"profile/Home.adr.bak", L"Home.adr.bak"},
      {"profile/Opera6.ini", std::nullopt},  // written rewritten instead
      {"profile/opera.ini", std::nullopt},
      {"profile/button.dat", std::nullopt},
      {"buttons/Home_buttons.ini", std::nullopt},
      {"kestrune-backup.ini", std::nullopt},
      {"shared/1/opera6.adr", std::nullopt},  // shared again where it is
      {"shared/2/Mail/", L"Mail"},
      {"shared/2/Mail/x/y.mbs", L"Mail\\x\\y.mbs"},
      {"shared/3/Gr\xC3\xBC\xC3\x9F" "e/a.txt", L"Gr\u00fc\u00dfe\\a.txt"},  // counted in characters, not bytes
  };
  // In the last case the prefix "shared/3/Grüße/" has 15 characters but 17 bytes. Cutting the wide
  // path after 17 would leave "txt" in place of "a.txt".
  for (const auto& c : cases) EXPECT_EQ(RestoredPath(EntryOf(c.entry), r, writes), c.to) << c.entry;
}

TEST(BackupRestore, TheSettingsFileFollowsTheNewNameFolderAndBrowser) {
  const Restoring r = To(L"Work");
  const std::string text =
      "[User Prefs]\r\n"
      "Opera Directory=C:\\Program Files\\Opera\\Profiles\\Home\r\n"
      "Hot List File Ver2=C:\\Program Files\\Opera\\Profiles\\Home\\Home.adr\r\n"
      "Console=Profiles\\Home\\console\r\n"
      "Button Directory=C:\\Program Files\\Opera\\Buttons\r\n"
      "Button Set=Home_buttons.ini\r\n"
      "Title=Opera - Home\r\n"
      "Personal Start Page=file:///C:/Program%20Files/Opera/Profiles/Home/start.html\r\n"
      "Contacts=C:\\Program Files\\Opera\\opera6.adr\r\n"
      "Help Directory=C:\\Program Files\\Opera\\Help\r\n"
      "[Mail]\r\n"
      "Mail Root Directory=C:\\Program Files\\Opera\\Profiles\\Work\\Mail\r\n";
  // The settings file is read with the Latin-1 character set, unlike the archive's description,
  // which is UTF-8.
  ini::Document doc(text, ini::Latin1Charset());
  // This install has the default bookmarks file but not the other profile's mail.
  const std::set<std::wstring> here = {L"D:\\Opera\\opera6.adr"};
  // Filled by RewriteSettings with the shared items that need a copy and the names chosen for
  // them. The pointers lead into r.from.
  std::vector<std::pair<const SharedItem*, std::wstring>> copies;
  // The lambda stands in for the disk, so the set decides which shared paths exist on the target.
  ASSERT_TRUE(RewriteSettings(doc, r, {L".adr"}, [&](const std::wstring& p) { return here.count(p) > 0; }, {}, nullptr, copies));
  // A path in the profile's folder follows the new profile folder, where a file named after the
  // profile is renamed too. Other paths below the old browser folder follow the new browser
  // folder.
  EXPECT_EQ(doc.Get(L"User Prefs", L"Opera Directory", L""), L"D:\\Opera\\Profiles\\Work");
  EXPECT_EQ(doc.Get(L"User Prefs", L"Hot List File Ver2", L""), L"D:\\Opera\\Profiles\\Work\\Work.adr");
  // The stored value was relative to the browser folder; as that folder moves, it is written back
  // as a full path.
  EXPECT_EQ(doc.Get(L"User Prefs", L"Console", L""), L"D:\\Opera\\Profiles\\Work\\console");
  EXPECT_EQ(doc.Get(L"User Prefs", L"Button Directory", L""), L"D:\\Opera\\Buttons");
  EXPECT_EQ(doc.Get(L"User Prefs", L"Button Set", L""), L"Work_buttons.ini");
  EXPECT_EQ(doc.Get(L"User Prefs", L"Title", L""), L"Opera - Work");
  // The address is matched although it has forward slashes and "%20" for the space, and it stays a
  // file address.
  EXPECT_EQ(doc.Get(L"User Prefs", L"Personal Start Page", L""), L"file:///D:/Opera/Profiles/Work/start.html");
  EXPECT_EQ(doc.Get(L"User Prefs", L"Contacts", L""), L"D:\\Opera\\opera6.adr");  // shared again
  EXPECT_EQ(doc.Get(L"User Prefs", L"Help Directory", L""), L"D:\\Opera\\Help");
  // The mail that is not here is a copy in the new folder now.
  EXPECT_EQ(doc.Get(L"Mail", L"Mail Root Directory", L""), L"D:\\Opera\\Profiles\\Work\\Mail");
  // The bookmarks file exists on the target and is used there, so the mail folder is the only item
  // copied. The third shared item is not mentioned in the settings and gets no copy.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].first->entry, "shared/2/Mail/");
  EXPECT_EQ(copies[0].second, L"Mail");
}

// With an unchanged browser folder only the profile's own name and folder may change. The test
// also brings about a clash of names in the new folder.
TEST(BackupRestore, ASharedCopyTakesAFreeNameAndTheSameInstallStaysAsItIs) {
  Restoring r = To(L"Copy");
  r.browserDir = r.from.browserFolder;  // restored where it was backed up
  r.newDir = r.from.browserFolder + L"\\Profiles\\Copy";
  const std::string text =
      "[User Prefs]\r\n"
      "Console=Profiles\\Home\\console\r\n"
      "Help Directory=Help\r\n"
      "[Mail]\r\n"
      "Mail Root Directory=C:\\Program Files\\Opera\\Profiles\\Work\\Mail\r\n";
  ini::Document doc(text, ini::Latin1Charset());
  // The new folder gets its own "mail" from the archive (in the archive's letter case).
  const std::set<std::wstring> here = {L"C:\\Program Files\\Opera\\opera6.adr"};
  std::vector<zip::Entry> entries;
  for (const char* name : {"profile/Opera6.ini", "profile/mail/inbox.mbs", "profile/Home.adr", "shared/2/Mail/x.mbs"})
    entries.push_back(EntryOf(name));
  // Lists the names that the profile's entries will occupy at the top of the new folder, after
  // renaming: Home.adr counts as Copy.adr, and mail/inbox.mbs counts as mail. Entries under
  // shared/ do not count.
  const std::vector<std::wstring> taken = TopNames(entries, r);
  EXPECT_EQ(taken, (std::vector<std::wstring>{L"Opera6.ini", L"mail", L"Copy.adr"}));
  std::vector<std::pair<const SharedItem*, std::wstring>> copies;
  // The names in taken are passed on, so that a shared copy cannot land in a folder the profile
  // brings itself.
  ASSERT_TRUE(RewriteSettings(doc, r, {}, [&](const std::wstring& p) { return here.count(p) > 0; }, taken, nullptr, copies));
  // A relative value stays relative here, because the browser folder it is based on is the same;
  // just the profile's name in it changes.
  EXPECT_EQ(doc.Get(L"User Prefs", L"Console", L""), L"Profiles\\Copy\\console");
  EXPECT_EQ(doc.Get(L"User Prefs", L"Help Directory", L""), L"Help");
  ASSERT_EQ(copies.size(), 1u);
  // The copy would be called Mail, but the profile's own "mail" is the same name without regard to
  // letter case, so a number is put in front.
  EXPECT_EQ(copies[0].second, L"2 Mail");
  EXPECT_EQ(doc.Get(L"Mail", L"Mail Root Directory", L""), r.newDir + L"\\2 Mail");
}

TEST(BackupRestore, TheButtonListNamesTheNewButtonFileAndFolder) {
  const Restoring r = To(L"Work");
  // The lines cover a heading, a file every profile can use, the profile's own button file and a
  // file in its folder. The heading stays, the second line just moves, the third also gets the new
  // name, and the last follows the profile's folder.
  std::vector<std::wstring> lines = {L"[Button Sets]", L"C:\\Program Files\\Opera\\Buttons\\standard.ini",
                                     L"C:\\Program Files\\Opera\\Buttons\\Home_buttons.ini",
                                     L"C:\\Program Files\\Opera\\Profiles\\Home\\mine.ini"};
  EXPECT_TRUE(RewriteButtonList(lines, r, nullptr));
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"[Button Sets]", L"D:\\Opera\\Buttons\\standard.ini",
                                              L"D:\\Opera\\Buttons\\Work_buttons.ini", L"D:\\Opera\\Profiles\\Work\\mine.ini"}));
}

TEST(BackupSelection, WhatAProfileSharesAndItsCache) {
  const std::wstring browser = L"C:\\Opera", own = L"C:\\Opera\\Profiles\\Home", kid = L"D:\\Kid";
  const std::string text =
      "[User Prefs]\r\n"
      "Opera Directory=C:\\Opera\\Profiles\\Home\r\n"   // its own folder
      "Hot List File Ver2=C:\\Opera\\Profiles\\Home\\Home.adr\r\n"
      "CACHE DIRECTORY4=C:\\Opera\\Profiles\\Home\\Cache4\r\n"
      "Button Directory=C:\\Opera\\Buttons\r\n"           // every profile's
      "Help Directory=C:\\Opera\r\n"                       // the install itself
      "Contacts=C:\\OPERA\\opera6.adr\r\n"                 // the default install's file
      "Again=opera6.adr\r\n"                                 // the same file, relative
      "Bookmarks=D:\\Kid\\Kid.adr\r\n"                      // another profile's file
      "Missing=C:\\Opera\\gone.txt\r\n"
      "[Mail]\r\n"
      "Mail Root Directory=C:\\Opera\\Mail\r\n";           // the default install's folder
  const ini::Document doc(text, ini::Latin1Charset());
  // Stands in for the disk: one path is a folder, one does not exist, and any other counts as a
  // file.
  auto kind = [](const std::wstring& p) {
    if (p == L"C:\\Opera\\Mail") return PathKind::Folder;
    return p == L"C:\\Opera\\gone.txt" ? PathKind::None : PathKind::File;
  };
  const std::vector<Shared> shared = SharedPaths(doc, own, browser, {kid}, L"C:\\Opera\\Buttons", kind, nullptr);
  // Eleven values leave three items. The profile's own paths, the button folder, the browser
  // folder itself and the path that does not exist drop out, and opera6.adr counts once though it
  // is named twice, in other capitals and as a relative path.
  ASSERT_EQ(shared.size(), 3u);
  EXPECT_EQ(shared[0].path, L"C:\\Opera\\opera6.adr");
  EXPECT_FALSE(shared[0].folder);
  // The mail stands after Kid.adr in the text but before it in the result, where the items of the
  // browser folder come ahead of the other profile's file.
  EXPECT_EQ(shared[1].path, L"C:\\Opera\\Mail");
  EXPECT_TRUE(shared[1].folder);
  EXPECT_EQ(shared[2].path, L"D:\\Kid\\Kid.adr");

  // The key is found although it is written in capitals. A cache is reported only if it lies in
  // the profile's own folder, so the one directly below the browser folder gives nullopt.
  EXPECT_EQ(OwnCacheFolder(doc, own, browser, nullptr), L"C:\\Opera\\Profiles\\Home\\Cache4");
  const ini::Document sharedCache("[User Prefs]\r\nCache Directory4=C:\\Opera\\Cache4\r\n", ini::Latin1Charset());
  EXPECT_EQ(OwnCacheFolder(sharedCache, own, browser, nullptr), std::nullopt);
}

TEST(BackupRestore, ThePlanWritesTheFilesThenTheEntryThenTheShortcutAndPutsBackWhole) {
  RestoreWrites writes;
  writes.settings = {{L"D:\\P\\Work\\Opera6.ini", "s"}};
  writes.buttonList = RestoreWrites::Write{L"D:\\P\\Work\\button.dat", "l"};
  writes.buttonFile = L"D:\\B\\Work_buttons.ini";
  RestoreRequest q;
  // The request holds only a pointer, so writes has to live until the steps have been made.
  q.writes = &writes;
  q.buttonBytes = "b";
  q.buttonDir = L"D:\\B";
  q.makeButtonDir = true;
  q.registry = {L"D:\\P\\Profiles.ini", "r"};
  q.shortcut = {{L"D:\\Desktop\\Work.lnk", shell::Shortcut{}}};
  q.shown = [](const std::wstring& p) { return p; };
  const files::Plan plan = RestoreSteps(q);
  EXPECT_EQ(plan.onFailure, files::OnFailure::PutBack);
  using K = files::Step::Kind;
  // The order is part of the contract. The button folder must exist before the file in it is
  // written, and Profiles.ini and the shortcut come last, so neither refers to a profile whose
  // files are not there yet.
  const std::vector<std::pair<K, std::wstring>> expected = {
      {K::Replace, L"D:\\P\\Work\\Opera6.ini"}, {K::Replace, L"D:\\P\\Work\\button.dat"}, {K::MakeFolder, L"D:\\B"},
      {K::Replace, L"D:\\B\\Work_buttons.ini"},   {K::Replace, L"D:\\P\\Profiles.ini"},         {K::SaveShortcut, L"D:\\Desktop\\Work.lnk"}};
  // Asserted before the loop, which indexes both lists.
  ASSERT_EQ(plan.steps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(plan.steps[i].kind, expected[i].first) << i;
    EXPECT_EQ(plan.steps[i].path, expected[i].second) << i;
  }
  // Steps 3 and 4 are the button file and Profiles.ini; their different bytes show that the
  // contents were not swapped.
  EXPECT_EQ(plan.steps[3].bytes, "b");
  EXPECT_EQ(plan.steps[4].bytes, "r");
}

TEST(BackupNames, TheDefaultArchiveNameAndEntryNames) {
  // Month and day are filled up to two digits, so the names of one profile's archives sort by
  // date.
  EXPECT_EQ(DefaultArchiveName(L"Home", 2027, 1, 2), L"Home 2027-01-02.zip");
  // Backslashes become the forward slashes of the zip format, and the name is encoded as UTF-8.
  EXPECT_EQ(EntryName(kProfileFolder, L"Mail\\\u00e9t\u00e9.mbs"), "profile/Mail/\xC3\xA9t\xC3\xA9.mbs");
  // A backslash at the end is ignored; without that the last part of a folder's path would be
  // empty.
  EXPECT_EQ(LastPart(L"C:\\Opera\\Mail\\"), L"Mail");
  EXPECT_EQ(LastPart(L"opera6.adr"), L"opera6.adr");
}

}  // namespace
