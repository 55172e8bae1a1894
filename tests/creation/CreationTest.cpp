// Creating a profile from the first tab, over a realistic default install.
#include "CreationFixture.h"

#include <functional>

#include "creation/NameCheck.h"
#include "platform/Clock.h"
#include "platform/Copy.h"
#include "platform/Files.h"

namespace kestrune::testing {
namespace {

using Files = std::map<std::wstring, std::string>;

// Files of the default install that creation must never change, with their bytes.
Files DefaultInstall(const Files& all) {
  Files kept;
  // The paths are relative to the install folder. rfind with position 0 matches only at the start,
  // so "Profiles\Work\Opera6.ini" is dropped while "Buttons\Work_buttons.ini" is kept.
  // "Profiles.ini" lacks the backslash of the prefix and needs its own comparison.
  for (const auto& [path, bytes] : all)
    if (path.rfind(L"Profiles\\", 0) != 0 && path != L"Profiles.ini") kept[path] = bytes;
  return kept;
}

// Gives the text the program's text copy is expected to write: CR LF, a lone CR and a lone LF each
// become one CR LF, and the last line is ended too. "a\nb" becomes "a\r\nb\r\n", and an empty text
// becomes a single line end.
std::string CrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps onto the LF of a CR LF pair so that the pair is written as one line end; otherwise it
    // would come out as two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') out += "\r\n";
    else out += text[i];
  }
  // The size is tested first because size() - 2 is unsigned and would wrap round for a text
  // shorter than two characters.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

// The name check counts the temporary copy every file is first written to.
TEST(TemporaryCopies, AreAsLongAsTheNameCheckCounts) {
  const std::wstring folder = testfiles::MakeTempFolder(L"copies");
  const std::wstring path = folder + L"Work.adr";
  std::wstring copy;
  // The call makes the file, puts its path in `copy` and returns an open handle, which is closed
  // before the folder is removed.
  HANDLE h = static_cast<HANDLE>(files::CreateTemporaryCopy(path, copy));
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The lengths must be equal. A longer copy would let a name pass the check and then fail when
  // its files are written, and a shorter one would refuse names that fit.
  EXPECT_EQ(copy.size(), path.size() + creation::kTemporaryCopyExtra) << Narrow(copy);
  testfiles::RemoveFolder(folder);
}

TEST_F(CreationTest, CopyEssentialMakesTheProfileFolderItsFilesTheShortcutAndTheEntry) {
  Open();
  // Taken with the window already open, so the comparison at the end covers what the creation does
  // and not what opening may write.
  const Files before = AllFiles();
  Create(L"Work");

  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"The New Profile \"Work\" has been successfully created.");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);

  const std::wstring profile = Profile(L"Work");
  // The whole settings file is compared byte for byte. Its expected text depends on the day of the
  // run, so today's short date is passed in.
  EXPECT_EQ(testfiles::ReadBytes(profile + L"Opera6.ini"), Expected("essential.ini", Narrow(clock::ShortDate())));
  // Bookmarks copied as text, the window setup not asked for, contacts started blank (no file).
  EXPECT_EQ(testfiles::ReadBytes(profile + L"Work.adr"), CrLf(before.at(L"Opera6.adr")));
  // ReadBytes gives this text for a file that does not exist, which keeps it apart from a file
  // that exists and is empty.
  EXPECT_EQ(testfiles::ReadBytes(profile + L"Work.win"), "<missing>");
  EXPECT_EQ(testfiles::ReadBytes(profile + L"Contacts.adr"), "<missing>");
  EXPECT_EQ(testfiles::ReadBytes(profile + L"im.ini"), "<missing>");
  EXPECT_EQ(testfiles::ReadBytes(profile + L"adprefs.ini"), "<missing>");
  // The own button file beside the shared one, and the button list counting it.
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), before.at(L"Buttons\\standard.ini"));
  const std::string b = BrowserA();
  // The first line counts the paths that follow. The default install's four files and the
  // profile's own make 5, with the new one added at the end.
  EXPECT_EQ(testfiles::ReadBytes(profile + L"button.dat"),
            "5\r\n" + b + "\\Buttons\\standard.ini\r\n" + b + "\\Buttons\\a.ini\r\n" + b + "\\Buttons\\b.ini\r\n" + b +
                "\\Buttons\\c.ini\r\n" + b + "\\Buttons\\Work_buttons.ini\r\n");

  // The registry, and the selector naming the new profile, whose settings the other tabs now show.
  const std::wstring registry = dir + L"Profiles.ini";
  // This value keeps the trailing backslash of `dir`, while the paths under [Work] are written
  // without one.
  EXPECT_EQ(Key(registry, L"General", L"Opera Ini"), dir);
  EXPECT_EQ(Key(registry, L"General", L"Updated"), L"3");
  EXPECT_EQ(Key(registry, L"Profiles", L"ProfileCount"), L"1");
  EXPECT_EQ(Key(registry, L"Profiles", L"Num1"), L"Work");
  EXPECT_EQ(Key(registry, L"Work", L"Opera Path"), Browser());
  EXPECT_EQ(Key(registry, L"Work", L"Profile Path"), Browser() + L"\\Profiles\\Work");
  // The new profile comes before Opera, which is also why its index is expected to be 0.
  EXPECT_EQ(win->ComboName().Items(), (std::vector<std::wstring>{L"Work", L"Opera"}));
  EXPECT_EQ(win->ComboName().Text(), L"Work");
  EXPECT_EQ(win->ComboName().ItemIndex(), 0);
  // Compared as text, so the forward slashes matter: the window holds the path in this form, while
  // the shortcut and the settings use backslashes.
  EXPECT_EQ(win->profileIniPath, dir + L"Profiles/Work/Opera6.ini");
  EXPECT_EQ(win->buttons.set, L"Work_buttons.ini");

  // The shortcut.
  const shell::Shortcut link = shell::LoadShortcut(desktop + L"Work.lnk");
  EXPECT_EQ(link.target, Browser() + L"\\Opera.exe");
  // The quotes are part of the value. They keep the path one argument when the folder or the
  // profile name holds a blank.
  EXPECT_EQ(link.arguments, L"\"" + profile + L"Opera6.ini\"");
  EXPECT_EQ(link.workingDir, Browser());

  // New files only in the profile folder and beside the shared button file.
  Files after = DefaultInstall(AllFiles());
  // erase returns how many entries it removed, so 1 proves that the button file was made. It also
  // takes that file out of the map, so the next check can demand that nothing else differs.
  EXPECT_EQ(after.erase(L"Buttons\\Work_buttons.ini"), 1u);
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes of
  // all the files.
  EXPECT_TRUE(after == DefaultInstall(before)) << "the default install changed";
  EXPECT_TRUE(IsOpen()) << "Apply closed the window";
}

TEST_F(CreationTest, CopyAllKeepsTheSourceButItsMailPersonalInfoAndWindowSetup) {
  // The two rounds differ only in the personal information box, which has to decide whether that
  // section survives the copy.
  for (bool personal : {false, true}) {
    SCOPED_TRACE(personal ? "personal information asked for" : "no personal information");
    const std::wstring name = personal ? L"Both" : L"All";
    Open();
    Click(L"RdCopyAll");
    if (personal) Click(L"ChkPersonal");
    Create(name);
    const std::wstring ini = Profile(name) + L"Opera6.ini";
    EXPECT_EQ(Key(ini, L"TransferWindow", L"LogEntryDaysToLive"), L"14");
    EXPECT_EQ(Key(ini, L"User Prefs", L"Window Menu Max Item Count"), L"9");
    EXPECT_EQ(Key(ini, L"User Prefs", L"Show Splash Screen"), L"1");
    EXPECT_EQ(Key(ini, L"User Prefs", L"Title"), L"Opera - " + name);
    // Key returns "<absent>" for a key that does not exist, which is not the same as an existing
    // key with an empty value. The Middle Name check below relies on that difference.
    EXPECT_EQ(Key(ini, L"User Prefs", L"Windows Storage File"), L"<absent>");
    // Comparing the list of key names catches any other mail key of the source that came along,
    // which checks of single values would miss.
    EXPECT_EQ(IniFile(ini).ReadSection(L"Mail"), (std::vector<std::wstring>{L"Mail Root Directory", L"MailPrefsFirstTimeUsage"}));
    EXPECT_EQ(Key(ini, L"Mail", L"MailPrefsFirstTimeUsage"), L"1");
    EXPECT_EQ(Key(ini, L"Personal Info", L"First Name"), personal ? L"Alex" : L"<absent>");
    // The source's empty key stays with the copy; table A writes only the keys that have a value.
    EXPECT_EQ(Key(ini, L"Personal Info", L"Middle Name"), personal ? L"" : L"<absent>");
    // The copy's lines all end in CR LF, its first line (before any section) included.
    EXPECT_EQ(testfiles::ReadBytes(ini).rfind("Opera Preferences version 2.0\r\n", 0), 0u);
    // The window goes before the registry file, because closing writes the window's settings to
    // Profiles.ini and could bring the file back. The file has to go so that the second round
    // starts with no registered profile.
    win.reset();
    DeleteFileW((dir + L"Profiles.ini").c_str());
  }
}

TEST_F(CreationTest, OptionsDecideTheFilesMadeAndTheKeysWritten) {
  struct Case {
    const char* what;
    // A click toggles a check box, so its effect depends on the default. chkNewBut starts checked,
    // and clicking it turns the profile's own button file off.
    std::vector<const wchar_t*> clicks;
    // Two more forms are used below: "=name" means a text copy of that file of the default
    // install, with its line ends made CR LF, and "#name" means a copy of its exact bytes.
    std::vector<std::pair<const wchar_t*, std::string>> files;  // in the profile folder: expected bytes, "<missing>", or "*" (made)
    std::vector<std::tuple<const wchar_t*, const wchar_t*, std::wstring>> keys;  // %P: profile folder, %B: browser folder
  };
  // The first row fixes the defaults, and the other rows list just what their option is about. An
  // empty list checks nothing. By default AddressFile names Contacts.adr in the profile folder
  // although no such file is made yet.
  const Case cases[] = {
      {"defaults", {}, {{L"Contacts.adr", "<missing>"}, {L"Work.adr", "*"}},
       {{L"Personal Info", L"First Name", L"<absent>"},
        {L"USER PREFS", L"Button Set", L"Work_buttons.ini"},
        {L"USER PREFS", L"CACHE DIRECTORY4", L"%P\\Cache4"},
        {L"MailBox", L"AddressFile", L"%P\\Contacts.adr"},
        {L"USER PREFS", L"Hot List File Ver2", L"%P\\Work.adr"},
        {L"USER PREFS", L"Windows Storage File", L"<absent>"},
        {L"Mail", L"Mail Root Directory", L"%P\\Mail"},
        {L"Mail", L"MailPrefsFirstTimeUsage", L"1"}}},
      {"personal information: the keys with a value", {L"ChkPersonal"}, {},
       {{L"Personal Info", L"First Name", L"Alex"}, {L"Personal Info", L"Middle Name", L"<absent>"},
        {L"Personal Info", L"Surname", L"Example"}}},
      {"shared button file: button list copied unchanged", {L"chkNewBut"}, {{L"button.dat", "=button.dat"}},
       {{L"USER PREFS", L"Button Set", L"standard.ini"}}},
      {"shared cache", {L"RdShareCache"}, {}, {{L"USER PREFS", L"CACHE DIRECTORY4", L"%B\\Cache4"}}},
      {"shared contacts", {L"RdShareContacts"}, {{L"Contacts.adr", "<missing>"}},
       {{L"MailBox", L"AddressFile", L"%B\\contacts.adr"}}},
      // The profile uses the copy it was given, also when the whole settings file was copied.
      {"copied contacts: the key names the copy", {L"ChkContacts"}, {{L"Contacts.adr", "=contacts.adr"}},
       {{L"MailBox", L"AddressFile", L"%P\\Contacts.adr"}}},
      {"copied contacts under Copy All", {L"RdCopyAll", L"ChkContacts"}, {{L"Contacts.adr", "=contacts.adr"}},
       {{L"MailBox", L"AddressFile", L"%P\\Contacts.adr"}}},
      {"shared bookmarks", {L"RdUseSame"}, {{L"Work.adr", "<missing>"}},
       {{L"USER PREFS", L"Hot List File Ver2", L"%B\\Opera6.adr"}}},
      {"blank bookmarks", {L"RdNewBlank"}, {{L"Work.adr", "Opera Hotlist version 2.0\r\n"}},
       {{L"USER PREFS", L"Hot List File Ver2", L"%P\\Work.adr"}}},
      {"window setup: a byte copy", {L"ChkOpWin"}, {{L"Work.win", "#Opera6.win"}},
       {{L"USER PREFS", L"Windows Storage File", L"%P\\Work.win"}}},
      {"shared mail", {L"RdShareMail"}, {},
       {{L"Mail", L"Mail Root Directory", L"%B\\Mail"}, {L"Mail", L"MailPrefsFirstTimeUsage", L"0"}}},
      {"instant messaging and ad preferences", {L"ChkIM", L"ChkAdPrefs"},
       {{L"im.ini", "=im.ini"}, {L"adprefs.ini", "=adprefs.ini"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened anew for each row so that the options start from their defaults and clicks of an
    // earlier row do not carry over.
    Open();
    for (const wchar_t* click : c.clicks) Click(click);
    Create(L"Work");
    ASSERT_EQ(services.shown.size(), 1u);
    const std::wstring profile = Profile(L"Work");
    for (const auto& [file, expected] : c.files) {
      SCOPED_TRACE(Narrow(file));
      const std::string bytes = testfiles::ReadBytes(profile + file);
      // The forms are told apart by their first character. "=im.ini" compares with CrLf of the
      // install's im.ini, "#Opera6.win" with the raw bytes of Opera6.win, and other text is the
      // expected content itself, "<missing>" included.
      if (expected == "*")
        EXPECT_NE(bytes, "<missing>");
      else if (expected[0] == '=')  // a text copy of the default install's file
        EXPECT_EQ(bytes, CrLf(Read(Widen(expected.substr(1)).c_str())));
      else if (expected[0] == '#')  // a byte copy
        EXPECT_EQ(bytes, Read(Widen(expected.substr(1)).c_str()));
      else
        EXPECT_EQ(bytes, expected);
    }
    for (const auto& [section, key, value] : c.keys) {
      SCOPED_TRACE(Narrow(key));
      std::wstring v = value;
      // Replace works on narrow text, hence the conversion there and back. %P becomes the profile
      // folder without a trailing backslash, so "%P\Mail" turns into the browser folder followed
      // by "\Profiles\Work\Mail".
      v = Widen(Replace(Replace(Narrow(v), "%P", Narrow(Browser() + L"\\Profiles\\Work")), "%B", BrowserA()));
      EXPECT_EQ(Key(profile + L"Opera6.ini", section, key), v);
    }
    // Puts the install back for the next row, which creates Work again. A Profiles\Work folder
    // left behind, or an entry for Work in Profiles.ini, would get the name refused. The button
    // file is deleted separately because it lies in the shared Buttons folder.
    win.reset();
    services.shown.clear();
    testfiles::RemoveFolder(dir + L"Profiles\\");
    DeleteFileW((dir + L"Profiles.ini").c_str());
    DeleteFileW((dir + L"Buttons\\Work_buttons.ini").c_str());
  }
}

TEST_F(CreationTest, SourceAndFolderEdgeCases) {
  struct Case {
    const char* what;
    // Runs on a freshly laid install before the window opens; `check` runs after the creation,
    // while the window still exists.
    std::function<void(CreationTest&)> prepare;
    std::function<void(CreationTest&)> check;
    // The default initializer lets rows that need no clicks leave this member out.
    std::vector<const wchar_t*> clicks = {};  // on the open window
  };
  auto edit = [](CreationTest& t, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    IniFile ini(t.dir + L"Opera6.ini");
    // A null value deletes the key and an empty string writes it with no value. The HOME URL rows
    // depend on the difference: a deleted key gets the start page, while an empty one stays empty.
    if (value) ini.WriteString(section, key, value);
    else ini.DeleteKey(section, key);
  };
  // The lambdas use `edit` by reference, so it has to stay declared before this table and live as
  // long as it does.
  const Case cases[] = {
      {"source without the optional keys",
       [&](CreationTest& t) {
         for (const wchar_t* key : {L"Background Image", L"Align Background Image", L"Mail Style File", L"Splash Image",
                                    L"Splash Text Position", L"Directory Image"})
           edit(t, L"User Prefs", key, nullptr);
       },
       [](CreationTest& t) {
         const std::wstring ini = t.Profile(L"Work") + L"Opera6.ini";
         for (const wchar_t* key : {L"Background Image", L"Align Background Image", L"Mail Style File", L"Splash image",
                                    L"Splash text position"})
           EXPECT_EQ(t.Key(ini, L"USER PREFS", key), L"<absent>") << Narrow(key);
         // Unlike the keys above, this one is written even when the source lacks it, with an empty
         // value.
         EXPECT_EQ(t.Key(ini, L"USER PREFS", L"Directory Image"), L"");
         // The bytes are checked as well, to show that the line itself is in the file with nothing
         // after the equals sign.
         EXPECT_NE(testfiles::ReadBytes(ini).find("Directory Image=\r\n"), std::string::npos);
       }},
      {"no HOME URL: the start page", [&](CreationTest& t) { edit(t, L"User Prefs", L"Home URL", nullptr); },
       [](CreationTest& t) {
         // The fallback is for a missing key. The next row shows that an empty value is taken as
         // the user's choice.
         EXPECT_EQ(t.Key(t.Profile(L"Work") + L"Opera6.ini", L"USER PREFS", L"HOME URL"), L"http://portal.opera.com/");
       }},
      {"an empty HOME URL stays empty", [&](CreationTest& t) { edit(t, L"User Prefs", L"Home URL", L""); },
       [](CreationTest& t) { EXPECT_EQ(t.Key(t.Profile(L"Work") + L"Opera6.ini", L"USER PREFS", L"HOME URL"), L""); }},
      {"empty MAINDIR: the Opera Directory", [&](CreationTest& t) { edit(t, L"INSTALL", L"MAINDIR", L""); },
       [](CreationTest& t) {
         const std::wstring ini = t.Profile(L"Work") + L"Opera6.ini";
         // The source's MAINDIR is empty in this row, so the path must come from elsewhere;
         // copying the source's value would leave the new profile without one.
         EXPECT_EQ(t.Key(ini, L"INSTALL", L"MAINDIR"), t.Browser());
         EXPECT_EQ(t.Key(ini, L"USER PREFS", L"OPERA DIRECTORY"), t.Browser() + L"\\Profiles\\Work");
       }},
      {"no button list: none in the profile", [](CreationTest& t) { DeleteFileW((t.dir + L"button.dat").c_str()); },
       [](CreationTest& t) {
         EXPECT_EQ(testfiles::ReadBytes(t.Profile(L"Work") + L"button.dat"), "<missing>");
         // The Button Set key does not depend on the list: it names the profile's own file even
         // though there was no button.dat to add it to.
         EXPECT_EQ(t.Key(t.Profile(L"Work") + L"Opera6.ini", L"USER PREFS", L"Button Set"), L"Work_buttons.ini");
       }},
      {"no shared button file: the name is set and listed all the same",
       [](CreationTest& t) { DeleteFileW((t.dir + L"Buttons\\standard.ini").c_str()); },
       [](CreationTest& t) {
         EXPECT_EQ(t.Read(L"Buttons\\Work_buttons.ini"), "<missing>");
         const std::string list = testfiles::ReadBytes(t.Profile(L"Work") + L"button.dat");
         // The count goes from 4 to 5 and the path is added although the button file itself could
         // not be made, so the list may name a file that does not exist.
         EXPECT_EQ(list.rfind("5\r\n", 0), 0u);
         EXPECT_NE(list.find("\\Buttons\\Work_buttons.ini\r\n"), std::string::npos);
       }},
      {"no bookmarks file: nothing copied, the key names the copy",
       [](CreationTest& t) { DeleteFileW((t.dir + L"Opera6.adr").c_str()); },
       [](CreationTest& t) {
         EXPECT_EQ(testfiles::ReadBytes(t.Profile(L"Work") + L"Work.adr"), "<missing>");
         // The key is written whether or not there was a file to copy. Contacts in the next row
         // behave the other way.
         EXPECT_EQ(t.Key(t.Profile(L"Work") + L"Opera6.ini", L"USER PREFS", L"Hot List File Ver2"),
                   t.Browser() + L"\\Profiles\\Work\\Work.adr");
       }},
      {"copied contacts without a contact list: nothing copied, no key",
       [](CreationTest& t) { DeleteFileW((t.dir + L"contacts.adr").c_str()); },
       [](CreationTest& t) {
         EXPECT_EQ(testfiles::ReadBytes(t.Profile(L"Work") + L"Contacts.adr"), "<missing>");
         // With copying chosen and nothing to copy, the key is left out altogether, whereas the
         // default choice writes it without making a file.
         EXPECT_EQ(t.Key(t.Profile(L"Work") + L"Opera6.ini", L"MailBox", L"AddressFile"), L"<absent>");
       },
       {L"ChkContacts"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // `prepare` deletes files and keys of the install, so the install is laid again for each row.
    // This comes first, then `prepare`, then Open, so the window finds the changed install.
    Lay(L"");
    c.prepare(*this);
    Open();
    for (const wchar_t* click : c.clicks) Click(click);
    Create(L"Work");
    // An ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);
    c.check(*this);
    win.reset();
    services.shown.clear();
    testfiles::RemoveFolder(dir + L"Profiles\\");
    DeleteFileW((dir + L"Profiles.ini").c_str());
    DeleteFileW((dir + L"Buttons\\Work_buttons.ini").c_str());
  }
}

TEST_F(CreationTest, OkCreatesTheProfileAndThenClosesTheProgram) {
  Open();
  Create(L"Work", L"btnOK");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);
  // Apply leaves the window open after the same creation; closing is what OK adds.
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Key(dir + L"Profiles.ini", L"Profiles", L"Num1"), L"Work");
  // After Apply this value is 3. The 6 shows that the close wrote to the registry file after the
  // creation had, and the check above it shows that the new entry survived that write.
  EXPECT_EQ(Key(dir + L"Profiles.ini", L"General", L"Updated"), L"6") << "the close writes its own mark last";
  EXPECT_NE(testfiles::ReadBytes(Profile(L"Work") + L"Opera6.ini"), "<missing>");
}

TEST_F(CreationTest, ANameWithBlanksIsUsedAsTypedAndStaysOneArgument) {
  Open();
  Create(L"Anna Maria");
  ASSERT_EQ(services.shown.size(), 1u);
  const std::wstring profile = Profile(L"Anna Maria");
  EXPECT_NE(testfiles::ReadBytes(profile + L"Anna Maria.adr"), "<missing>");
  EXPECT_EQ(Key(profile + L"Opera6.ini", L"USER PREFS", L"Title"), L"Opera - Anna Maria");
  // The button file takes the blank of the name as well, and its content is still that of the
  // shared file.
  EXPECT_EQ(Read(L"Buttons\\Anna Maria_buttons.ini"), Read(L"Buttons\\standard.ini"));
  EXPECT_EQ(shell::LoadShortcut(desktop + L"Anna Maria.lnk").arguments, L"\"" + profile + L"Opera6.ini\"");
}

TEST_F(CreationTest, RefusedNamesWriteNothingAnywhere) {
  // Work is registered but has no folder, so its refusal has to come from the registry and not
  // from the check for an existing folder.
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n[Work]\r\nProfile Path=x\r\n");
  struct Case {
    std::wstring name;
    ui::MsgKind kind;
    std::wstring text;  // empty: the message `key`, which names the one rule the name breaks
    // Read only when `text` is empty, so its default does not matter for rows that spell the
    // message out.
    lang::Msg key = lang::Msg::NoName;
  };
  // Registered names are matched without regard to letter case, and the message repeats the name
  // as typed: WORK is refused because of Work. The name of 200 characters appears twice in a path
  // such as Profiles\name\name.adr, which makes 400 characters and so exceeds the 259 that the
  // message gives as the limit.
  const Case cases[] = {
      {L"", ui::MsgKind::Warning, L"You must enter a Profile name."},
      {L"Opera", ui::MsgKind::Warning, L"The name Opera refers to the default Opera install, not a Profile. You cannot re-create it here. You can edit it if you wish in the \"Customize Opera\" tab."},
      {L"Opera 6", ui::MsgKind::Warning, L"You may not use the name Opera 6."},
      {L"Work", ui::MsgKind::Warning, L"You have already created a profile with the name \"Work\"."},
      {L"WORK", ui::MsgKind::Warning, L"You have already created a profile with the name \"WORK\"."},
      {L"..\\..\\Windows", ui::MsgKind::Warning, L"", lang::Msg::BadCharacter},
      {L"a:b", ui::MsgKind::Warning, L"", lang::Msg::BadCharacter},
      {L"CON", ui::MsgKind::Warning, L"", lang::Msg::DeviceName},
      {L"lpt1.txt", ui::MsgKind::Warning, L"", lang::Msg::DeviceName},
      {L"General", ui::MsgKind::Warning, L"", lang::Msg::OwnSection},
      {L"Trailing.", ui::MsgKind::Warning, L"", lang::Msg::BadEnds},
      {L"'Quoted'", ui::MsgKind::Warning, L"", lang::Msg::QuotedName},
      {std::wstring(300, L'x'), ui::MsgKind::Warning, L"", lang::Msg::PathTooLong},
      // Short enough for a folder, too long for the paths of its files.
      {std::wstring(200, L'y'), ui::MsgKind::Warning, L"", lang::Msg::PathTooLong},
      {L"\u0416\u0435\u043D\u044F", ui::MsgKind::Warning, L"", lang::Msg::OutsideCodePage},
  };
  Open();
  // One message per rule, each naming its own rule only.
  const std::pair<lang::Msg, const wchar_t*> rules[] = {
      {lang::Msg::BadCharacter, L"control character"}, {lang::Msg::BadEnds, L"blank"},
      {lang::Msg::DeviceName, L"device"},              {lang::Msg::QuotedName, L"quotes"},
      {lang::Msg::OwnSection, L"General"},             {lang::Msg::PathTooLong, L"259"},
      {lang::Msg::OutsideCodePage, L"code page"}};
  // Takes each message in turn, requires the word of its own rule and forbids the words of the
  // other six. A new rule therefore needs a word that no other message contains.
  for (const auto& [key, word] : rules) {
    SCOPED_TRACE(word);
    EXPECT_NE(win->Message(key).find(word), std::wstring::npos) << Narrow(win->Message(key));
    for (const auto& [other, otherWord] : rules)
      if (other != key) {
        EXPECT_EQ(win->Message(key).find(otherWord), std::wstring::npos) << Narrow(win->Message(key));
      }
  }
  // Taken once, after opening, and compared after each name. No refusal may leave anything behind,
  // so the same snapshot serves the whole table.
  const Files before = AllFiles();
  const std::set<std::wstring> links = Links();
  for (const Case& c : cases) {
    // Shortened because two of the names are 200 and 300 characters long.
    SCOPED_TRACE(Narrow(c.name.substr(0, 40)));
    services.shown.clear();
    // Both buttons are tried in the same window. That works because a refusal must leave it open
    // even for OK, which the check below makes sure of.
    for (const wchar_t* button : {L"btnApply", L"btnOK"}) {
      Create(c.name, button);
      // Ends the test at once if there is no message, since back() on an empty list is undefined.
      ASSERT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(services.shown.back().kind, c.kind);
      // Rows without a text look their message up by key in the window's current language, so
      // their wording is not repeated here.
      EXPECT_EQ(services.shown.back().text, c.text.empty() ? win->Message(c.key) : c.text);
      EXPECT_TRUE(IsOpen()) << Narrow(button) << " closed the window on a refused name";
      services.shown.clear();
    }
    EXPECT_TRUE(AllFiles() == before) << "files changed";
    EXPECT_EQ(Links(), links);
  }
}

// The name stands in quotes and the sentence ends, in both languages; the box's title comes from
// the language file too.
TEST_F(CreationTest, ATakenNameIsQuotedInAWholeSentenceUnderTheLanguagesTitle) {
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n[Work]\r\nProfile Path=x\r\n");
  const std::string german = testfiles::ReadBytes(std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\lang\\Vazozur-de.ini");
  struct Case {
    const char* language;
    std::wstring text, title;
  };
  const Case cases[] = {
      {"English", L"You have already created a profile with the name \"Work\".", L"Warning"},
      {"German", L"Es gibt bereits ein Profil mit dem Namen \"Work\".", L"Warnung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The language file stays in the folder once written, so the German row has to come last; an
    // English row after it would be shown in German. It is written before Open so that the window
    // starts with it.
    if (c.title == L"Warnung") Write(L"Vazozur.ini", german);
    Open();
    services.shown.clear();
    Create(L"Work");
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Warning);
    // The whole sentence is compared, so the quotes round the name and the full stop at the end
    // are covered in both languages.
    EXPECT_EQ(services.shown[0].text, c.text);
    EXPECT_EQ(services.shown[0].title, c.title);
    win.reset();
  }
}

// A folder of the name, registered or not, holds someone's files: creation refuses before it
// writes anything, and says that File > Update adopts the folder.
TEST_F(CreationTest, AnExistingFolderOfTheNameIsNeverWrittenInto) {
  struct Case {
    const char* what;
    const wchar_t* folder;  // made below Profiles; nullptr: a file named Work there
    std::vector<std::pair<const wchar_t*, std::string>> files;
    // Set on the files after they are written. The refusal must be the same whether or not the
    // files could be overwritten.
    bool readOnly;
  };
  // None of these folders is registered, so the refusal must come from what lies on disk. An empty
  // folder and a plain file of that name count just like a folder with files in it.
  const Case cases[] = {
      {"a folder left from an unregistered profile", L"Work",
       {{L"Opera6.ini", "[Old]\r\nKeep=1\r\n[User Prefs]\r\nTitle=old\r\n"}, {L"Work.adr", "old bookmarks\r\n"},
        {L"Contacts.adr", "old contacts\r\n"}, {L"button.dat", "1\r\nC:\\x.ini\r\n"}},
       false},
      {"an empty folder", L"Work", {}, false},
      {"the folder in another letter case", L"work", {{L"Opera6.ini", "[User Prefs]\r\nTitle=lower\r\n"}}, false},
      {"read-only files in the folder", L"Work", {{L"Opera6.ini", "[Old]\r\nKeep=1\r\n"}, {L"button.dat", "old"}}, true},
      {"a file of the name", nullptr, {}, false},
  };
  for (const Case& c : cases) {
    for (const wchar_t* button : {L"btnApply", L"btnOK"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + Narrow(button));
      Lay(L"");
      // CreateDirectoryW makes one level at a time, so the parent has to exist before the folder
      // or the file below it.
      CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
      if (c.folder) {
        CreateDirectoryW((dir + L"Profiles\\" + c.folder).c_str(), nullptr);
        for (const auto& [file, bytes] : c.files) {
          const std::wstring path = dir + L"Profiles\\" + c.folder + L"\\" + file;
          testfiles::WriteBytes(path, bytes);
          if (c.readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
        }
      } else {
        Write(L"Profiles\\Work", "not a folder");
      }
      // Taken before Open, so opening the window must not touch the files either.
      const Files before = AllFiles();
      const std::set<std::wstring> links = Links();
      Open();
      services.shown.clear();
      Create(L"Work", button);
      ASSERT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Warning);
      // The path is built from the name as typed: the row whose folder is called "work" still
      // expects "Work" in the message.
      EXPECT_EQ(services.shown[0].text, L"The folder \"" + Browser() + L"\\Profiles\\Work\" exists already, so no profile "
                                        L"was made. To use that folder as a Profile, choose File > Update; otherwise "
                                        L"choose another name.");
      EXPECT_TRUE(IsOpen()) << "OK closed the window on a refusal";
      EXPECT_TRUE(AllFiles() == before) << "files changed";
      EXPECT_EQ(Links(), links);
      win.reset();
      // Windows refuses to delete read-only files, so the attribute is cleared before the folder
      // is removed. The row without a folder has no files to reset.
      for (const auto& [file, bytes] : c.files)
        if (c.folder) SetFileAttributesW((dir + L"Profiles\\" + c.folder + L"\\" + file).c_str(), FILE_ATTRIBUTE_NORMAL);
      // Removes the plain file of the last row. DeleteFileW does not delete folders, so for the
      // other rows it does nothing.
      DeleteFileW((dir + L"Profiles\\Work").c_str());
      testfiles::RemoveFolder(dir + L"Profiles\\");
      DeleteFileW((dir + L"Profiles.ini").c_str());
    }
  }
}

TEST_F(CreationTest, WithoutTheDefaultInstallOrTheBrowserNothingIsWritten) {
  struct Case {
    const char* what;
    const wchar_t* remove;
    ui::MsgKind kind;
    std::wstring text;
    // Whether OK still closes the window after the error: it stays open when the settings file is
    // missing and closes when Opera.exe is.
    bool okCloses;
  };
  const Case cases[] = {
      {"no settings file", L"Opera6.ini", ui::MsgKind::Error,
       L"This program MUST be installed in the same folder as Opera for it to work. I suggest you uninstall it and re-install it there.",
       false},
      {"no Opera.exe", L"Opera.exe", ui::MsgKind::Error,
       L"I cannot find Opera.exe where it is expected please contact support@kestrune.example.org for help", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay(L"");
    DeleteFileW((dir + c.remove).c_str());
    for (const wchar_t* button : {L"btnApply", L"btnOK"}) {
      SCOPED_TRACE(Narrow(button));
      // Closing the window with OK may have written this file in the round before, so it is
      // removed to let both buttons start alike.
      DeleteFileW((dir + L"Profiles.ini").c_str());
      const Files before = AllFiles();
      Open();
      services.shown.clear();
      Create(L"Work", button);
      ASSERT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(services.shown[0].kind, c.kind);
      EXPECT_EQ(services.shown[0].text, c.text);
      // Of the four combinations only OK without Opera.exe expects a closed window: okCloses and
      // the button name are both true there, so the negation gives false.
      EXPECT_EQ(IsOpen(), !(c.okCloses && std::wstring(button) == L"btnOK"));
      // Closing writes the window's own settings to Profiles.ini, nothing else.
      EXPECT_TRUE(DefaultInstall(AllFiles()) == DefaultInstall(before)) << "files changed";
      // Profiles.ini itself may exist after a close, so the test looks for the count that
      // registering a profile writes and not for the file.
      EXPECT_EQ(Key(dir + L"Profiles.ini", L"Profiles", L"ProfileCount"), L"<absent>");
      // Not even the parent folder may be made, so both checks have to come before the first
      // write.
      EXPECT_EQ(GetFileAttributesW((dir + L"Profiles").c_str()), INVALID_FILE_ATTRIBUTES);
      win.reset();
    }
  }
}

TEST_F(CreationTest, APlatformErrorHalfWayStopsWithoutRegisteringOrSuccess) {
  struct Case {
    const char* what;
    std::function<void(CreationTest&)> prepare;
    std::wstring error;  // the start of the text the error box shows
    // False for the row where Profiles is a plain file: the profile folder cannot be made there,
    // so the settings file, the first thing written, already fails.
    bool keysKept = true;  // the settings file holds the keys written before the error
  };
  // (A profile folder that exists already is refused before anything is written, so its files
  // can no longer stand in the way.)
  const Case cases[] = {
      {"a button list that does not start with a number",
       [](CreationTest& t) { t.Write(L"button.dat", "four\r\nC:\\x.ini\r\n"); },
       L"'four' is not a valid integer value"},
      {"an empty button list", [](CreationTest& t) { t.Write(L"button.dat", ""); }, L"'' is not a valid integer value"},
      {"a file where the profiles folder belongs", [](CreationTest& t) { t.Write(L"Profiles", "not a folder"); },
       L"Unable to write to " + Profile(L"Work") + L"Opera6.ini", false},
  };
  for (const Case& c : cases) {
    for (const wchar_t* button : {L"btnApply", L"btnOK"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + Narrow(button));
      Lay(L"");
      // Runs after the install is laid, which would otherwise undo the damage, and before the
      // window opens.
      c.prepare(*this);
      Open();
      Create(L"Work", button);
      ASSERT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
      // rfind at position 0 returning 0 means that the text starts with the expected error;
      // whatever follows is left open.
      EXPECT_EQ(services.shown[0].text.rfind(c.error, 0), 0u) << Narrow(services.shown[0].text);
      // Registration comes after the files. An error on the way must leave no Profiles.ini at all,
      // so the half-made profile is not listed.
      EXPECT_EQ(Read(L"Profiles.ini"), "<missing>") << "registered";
      EXPECT_TRUE(IsOpen()) << "closed after an error";
      EXPECT_EQ(Links().count(L"Work.lnk"), 0u);
      // Written before the error stays.
      if (c.keysKept) {
        // The title is written before the button list is read, so it is found although the
        // creation stopped there. Nothing is rolled back.
        EXPECT_EQ(Key(Profile(L"Work") + L"Opera6.ini", L"USER PREFS", L"Title"), L"Opera - Work");
      } else {
        // The button file and the bookmarks come after the settings file, so neither may exist
        // once that has failed.
        EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), "<missing>") << "went on after the settings file failed";
        EXPECT_EQ(testfiles::ReadBytes(Profile(L"Work") + L"Work.adr"), "<missing>");
      }
      win.reset();
      services.shown.clear();
      SetFileAttributesW((Profile(L"Work") + L"button.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
      SetFileAttributesW((Profile(L"Work") + L"Opera6.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
      // For the row that put a plain file where the folder belongs. The next line removes the
      // folder that the other rows leave, which would otherwise get Work refused in the next
      // round.
      DeleteFileW((dir + L"Profiles").c_str());
      testfiles::RemoveFolder(dir + L"Profiles\\");
      DeleteFileW((dir + L"Buttons\\Work_buttons.ini").c_str());
    }
  }
  // A file another program holds open without sharing: the bookmarks to copy.
  Lay(L"");
  // The share mode 0 makes every other attempt to open the file fail while this handle is open,
  // even from the same process. The handle therefore has to stay open until Create has returned.
  HANDLE lock = CreateFileW((dir + L"Opera6.adr").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  Open();
  Create(L"Work");
  // Closed before the checks, because a failing ASSERT leaves the test at once and would keep the
  // file locked.
  CloseHandle(lock);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  EXPECT_EQ(services.shown[0].text.rfind(L"Cannot open file " + dir + L"Opera6.adr", 0), 0u) << Narrow(services.shown[0].text);
  // The settings were written before the bookmarks were copied, so they stay, while the missing
  // registry file below shows that the creation went no further.
  EXPECT_EQ(Key(Profile(L"Work") + L"Opera6.ini", L"USER PREFS", L"Title"), L"Opera - Work") << "written before stays";
  EXPECT_EQ(Read(L"Profiles.ini"), "<missing>");
}

}  // namespace
}  // namespace kestrune::testing
