// The keys a new profile's settings file receives (table A) and the keys the upgrade completes
// (table B), over settings files held in memory.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "DocumentSettings.h"
#include "about/Contact.h"
#include "creation/SettingsTables.h"

using namespace kestrune::creation;
using kestrune::testing::DocumentSettings;

namespace {

// Lossy on purpose: a character outside ASCII becomes '?', which is enough for trace text. The
// copied-profile test also builds file text with it, which holds as long as the table's section
// and key names are ASCII.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

// MAINDIR and Opera Directory name different folders, so a path in the result shows which of the
// two it was built from. Middle Name is present but empty and Account1 is an extra mail key; the
// tests use them to check what is left behind.
const char kSource[] =
    "[INSTALL]\r\nMAINDIR=C:\\Opera\r\nUPGRADE=1\r\nLANGUAGE=en\r\n"
    "[USER PREFS]\r\nOpera Directory=D:\\Elsewhere\r\nDirectory Image=dir.gif\r\nBanner Image=banner.gif\r\n"
    "Background Image=bg.gif\r\nHOME URL=http://home.example/\r\nButton Directory=C:\\Opera\\Buttons\r\n"
    "Button Set=standard.ini\r\nCACHE DIRECTORY4=C:\\Opera\\cache4\r\nHot List File Ver2=C:\\Opera\\Opera6.adr\r\n"
    "Windows Storage File=C:\\Opera\\Opera6.win\r\nSplash image=splash.bmp\r\n"
    "[MailBox]\r\nAddressFile=C:\\Opera\\contacts.adr\r\n"
    "[Mail]\r\nMail Root Directory=C:\\Opera\\Mail\r\nAccount1=pop\r\n"
    "[Personal Info]\r\nFirst Name=Anna\r\nMiddle Name=\r\nLast Name=Berg\r\n";

// The fallback text tells a missing key from one written with an empty value: the first reads as
// "<absent>", the second as "". Many expectations below rest on that difference.
std::wstring Read(const DocumentSettings& f, const wchar_t* section, const wchar_t* key) {
  return f.Read(section, key, L"<absent>");
}

// Runs the read and the write the way one creation does, over rows 1 to 57, into a target that
// starts empty. Whatever the result holds was therefore put there by WriteTableA.
DocumentSettings Create(const std::string& source, const CreationChoices& choices) {
  DocumentSettings src(source);
  // The personal info choice is needed already here, because the read collects those keys into the
  // values; the other choices matter only when the rows are written.
  const SourceValues values = ReadTableA(src, choices.copyPersonal, kestrune::ini::Latin1Charset());
  DocumentSettings target;
  WriteTableA(target, values, choices, 1, 57);
  return target;
}

// Sets just the name and the date and leaves the other options at their defaults. The cases with
// an empty lambda rely on those defaults: a new cache, new contacts, private mail and no personal
// info. The date is finished text and reaches Created unchanged.
CreationChoices Work() {
  CreationChoices c;
  c.name = L"Work";
  c.date = L"21/12/2002";
  return c;
}

TEST(SettingsTablesTest, CopyEssentialWritesTheTableInOrder) {
  const DocumentSettings target = Create(kSource, Work());
  // Sections in the order of their first write; within each, keys in table order.
  const std::string& bytes = target.bytes();
  // The closing bracket is part of each search text, so "[Mail]" cannot be found inside
  // "[MailBox]".
  const char* order[] = {"[USER PREFS]", "[Adv User Prefs]", "[JAVA]", "[INSTALL]", "[PROFILE]", "[MailBox]", "[Mail]"};
  size_t at = 0;
  for (const char* header : order) {
    SCOPED_TRACE(header);
    const size_t found = bytes.find(header);
    ASSERT_NE(found, std::string::npos);
    // The first header may stand at offset 0, where a plain "greater than at" would fail against
    // the starting value 0; adding one lets 0 pass as 1 > 0. Two different headers cannot share an
    // offset, so the order check stays strict for the later ones.
    EXPECT_GT(found + 1, at);
    at = found;
  }
  EXPECT_EQ(bytes.find("[Personal Info]"), std::string::npos);
  // Comparing the whole list checks the order and also that no further key was written to the
  // section.
  EXPECT_EQ(target.Keys(L"PROFILE"),
            (std::vector<std::wstring>{L"Creator", L"Version", L"Created", L"Contact", L"E-mail"}));
  EXPECT_EQ(Read(target, L"PROFILE", L"Created"), L"21/12/2002");
  EXPECT_EQ(Read(target, L"PROFILE", L"E-mail"), kestrune::contact::kSupportEmail);
  EXPECT_EQ(Read(target, L"PROFILE", L"Version"), L"3.11");
  EXPECT_EQ(Read(target, L"USER PREFS", L"Title"), L"Opera - Work");
  EXPECT_EQ(Read(target, L"USER PREFS", L"Button Set"), L"Work_buttons.ini");
  // The folder is MAINDIR plus "\Profiles\" plus the name. The source's own Opera Directory,
  // D:\Elsewhere, must not show up here, since MAINDIR is set and goes first.
  EXPECT_EQ(Read(target, L"USER PREFS", L"OPERA DIRECTORY"), L"C:\\Opera\\Profiles\\Work");
  EXPECT_EQ(Read(target, L"USER PREFS", L"Hot List File Ver2"), L"C:\\Opera\\Profiles\\Work\\Work.adr");
  EXPECT_EQ(Read(target, L"INSTALL", L"MAINDIR"), L"C:\\Opera");
  EXPECT_EQ(Read(target, L"INSTALL", L"UPGRADE"), L"1");
  // Copied rows are written also when the source lacks them; "copied when set" rows are not.
  EXPECT_EQ(Read(target, L"USER PREFS", L"Drive Image"), L"");
  EXPECT_EQ(Read(target, L"USER PREFS", L"Background Image"), L"bg.gif");
  EXPECT_EQ(Read(target, L"USER PREFS", L"Splash image"), L"splash.bmp");
  // None of these three keys is in the source, and their rows are of the conditional kind, so no
  // line at all may appear, not even an empty one.
  for (const wchar_t* key : {L"Align Background Image", L"Mail Style File", L"Splash text position"}) {
    SCOPED_TRACE(Narrow(key));
    EXPECT_EQ(Read(target, L"USER PREFS", key), L"<absent>");
  }
  // The source does set this key, but the default choices say that no window setup was copied.
  // Carrying the value over would make the new profile share the default install's window file.
  EXPECT_EQ(Read(target, L"USER PREFS", L"Windows Storage File"), L"<absent>");
  // Account1 stays behind: the section is built from the table's two rows and not copied from the
  // source.
  EXPECT_EQ(target.Keys(L"Mail"), (std::vector<std::wstring>{L"Mail Root Directory", L"MailPrefsFirstTimeUsage"}));
}

TEST(SettingsTablesTest, OptionsDecideTheRowsTheyNamed) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each one changes a
    // fresh set of choices, so no case affects the next.
    void (*choose)(CreationChoices&);
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  };
  const Case cases[] = {
      // Row 27: only the non-empty keys, in the source's order.
      {"personal info", [](CreationChoices& c) { c.copyPersonal = true; }, L"Personal Info", L"First Name", L"Anna"},
      {"personal info, empty key skipped", [](CreationChoices& c) { c.copyPersonal = true; }, L"Personal Info",
       L"Middle Name", L"<absent>"},
      {"no personal info", [](CreationChoices&) {}, L"Personal Info", L"First Name", L"<absent>"},
      // Row 43.
      {"shared button file", [](CreationChoices& c) { c.newButtonFile = false; }, L"USER PREFS", L"Button Set",
       L"standard.ini"},
      // Row 52.
      {"new cache", [](CreationChoices&) {}, L"USER PREFS", L"CACHE DIRECTORY4", L"C:\\Opera\\Profiles\\Work\\Cache4"},
      {"shared cache", [](CreationChoices& c) { c.newCache = false; }, L"USER PREFS", L"CACHE DIRECTORY4",
       L"C:\\Opera\\cache4"},
      // Row 53.
      {"new contacts", [](CreationChoices&) {}, L"MailBox", L"AddressFile", L"C:\\Opera\\Profiles\\Work\\Contacts.adr"},
      {"shared contacts", [](CreationChoices& c) { c.contacts = Contacts::UseSame; }, L"MailBox", L"AddressFile",
       L"C:\\Opera\\contacts.adr"},
      {"copied contacts, nothing to copy", [](CreationChoices& c) { c.contacts = Contacts::CopyCurrent; }, L"MailBox",
       L"AddressFile", L"<absent>"},
      {"copied contacts, the copy made",
       [](CreationChoices& c) {
         c.contacts = Contacts::CopyCurrent;
         // Choosing to copy is not enough by itself. The row is written once this flag reports
         // that the copy was made; the case before leaves it unset and finds no AddressFile, so
         // the profile does not name a file that was not created.
         c.contactsCopied = true;
       },
       L"MailBox", L"AddressFile", L"C:\\Opera\\Profiles\\Work\\Contacts.adr"},
      // Row 54.
      {"shared bookmarks", [](CreationChoices& c) { c.bookmarks = Bookmarks::UseSame; }, L"USER PREFS",
       L"Hot List File Ver2", L"C:\\Opera\\Opera6.adr"},
      {"blank bookmarks", [](CreationChoices& c) { c.bookmarks = Bookmarks::NewBlank; }, L"USER PREFS",
       L"Hot List File Ver2", L"C:\\Opera\\Profiles\\Work\\Work.adr"},
      // Row 55.
      {"window setup copied", [](CreationChoices& c) { c.windowSetupCopied = true; }, L"USER PREFS",
       L"Windows Storage File", L"C:\\Opera\\Profiles\\Work\\Work.win"},
      // Rows 56 and 57.
      {"private mail", [](CreationChoices&) {}, L"Mail", L"Mail Root Directory", L"C:\\Opera\\Profiles\\Work\\Mail"},
      {"private mail, first use", [](CreationChoices&) {}, L"Mail", L"MailPrefsFirstTimeUsage", L"1"},
      {"shared mail", [](CreationChoices& c) { c.shareMail = true; }, L"Mail", L"Mail Root Directory",
       L"C:\\Opera\\Mail"},
      {"shared mail, first use", [](CreationChoices& c) { c.shareMail = true; }, L"Mail", L"MailPrefsFirstTimeUsage",
       L"0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreationChoices choices = Work();
    c.choose(choices);
    EXPECT_EQ(Read(Create(kSource, choices), c.section, c.key), c.value);
  }
  CreationChoices personal = Work();
  personal.copyPersonal = true;
  // Middle Name has an empty value in the source and is dropped, while the two others keep the
  // source's order.
  EXPECT_EQ(Create(kSource, personal).Keys(L"Personal Info"), (std::vector<std::wstring>{L"First Name", L"Last Name"}));
}

// A key repeated in another letter case reads as its first line, by the file's own rule (which
// folds the code page's letters too): it is copied once.
TEST(SettingsTablesTest, APersonalKeyRepeatedInAnotherCaseIsCopiedOnce) {
  // In Latin-1 the bytes E4 and C4 are the small and the capital form of one letter, a with two
  // dots, so the first two lines are the same key. The third has a plain A and is a key of its
  // own.
  const DocumentSettings src(std::string("[Personal Info]\r\nN\xE4me=Anna\r\nN\xC4ME=Berg\r\nnAME=Cole\r\n"));
  const SourceValues values = ReadTableA(src, true, kestrune::ini::Latin1Charset());
  // For the repeated key both the spelling and the value come from its first line, so "Berg" is
  // lost.
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {{L"N\u00E4me", L"Anna"}, {L"nAME", L"Cole"}};
  EXPECT_EQ(values.personalInfo, expected);
}

// Two kinds of fallback are told apart. HOME URL takes its default only when the key is missing,
// so an empty value is kept; MAINDIR gives way to Opera Directory also when it is present but
// empty.
TEST(SettingsTablesTest, SourceEdgeCases) {
  struct Case {
    const char* what;
    std::string source;
    const wchar_t* section;
    const wchar_t* key;
    std::wstring value;
    bool shareAll = false;  // cache, mail and contacts shared
  };
  const Case cases[] = {
      {"no HOME URL: the start page", "[INSTALL]\r\nMAINDIR=C:\\O\r\n", L"USER PREFS", L"HOME URL", kStartPage},
      {"an empty HOME URL stays empty", "[INSTALL]\r\nMAINDIR=C:\\O\r\n[USER PREFS]\r\nHOME URL=\r\n", L"USER PREFS",
       L"HOME URL", L""},
      {"empty MAINDIR: Opera Directory", "[INSTALL]\r\nMAINDIR=\r\n[USER PREFS]\r\nOpera Directory=C:\\B\r\n",
       L"INSTALL", L"MAINDIR", L"C:\\B"},
      {"empty MAINDIR: profile below Opera Directory", "[USER PREFS]\r\nOpera Directory=C:\\B\r\n", L"USER PREFS",
       L"OPERA DIRECTORY", L"C:\\B\\Profiles\\Work"},
      {"shared cache without a source value", "[INSTALL]\r\nMAINDIR=C:\\O\r\n", L"USER PREFS", L"CACHE DIRECTORY4",
       L"C:\\O\\Cache4", true},
      {"shared mail without a source value", "[INSTALL]\r\nMAINDIR=C:\\O\r\n", L"Mail", L"Mail Root Directory",
       L"C:\\O\\Mail", true},
      {"shared contacts without a source value", "[INSTALL]\r\nMAINDIR=C:\\O\r\n", L"MailBox", L"AddressFile",
       L"C:\\O\\Contacts.adr", true},
      {"names match regardless of case", "[install]\r\nmaindir=C:\\O\r\n[user prefs]\r\ndirectory image=d.gif\r\n",
       L"USER PREFS", L"Directory Image", L"d.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreationChoices choices = Work();
    // The three options are switched together to keep the table short; each such case then looks
    // at one key. With nothing to share in the source, the path is made from the browser folder
    // and a fixed name, as in C:\O plus "\Cache4".
    if (c.shareAll) {
      choices.newCache = false;
      choices.shareMail = true;
      choices.contacts = Contacts::UseSame;
    }
    EXPECT_EQ(Read(Create(c.source, choices), c.section, c.key), c.value);
  }
}

// Both ends of a range are included, and a later call adds to what the earlier one wrote, so
// creation can be done in stages on one target.
TEST(SettingsTablesTest, RowsAreWrittenInTheRangesAsked) {
  DocumentSettings src(kSource);
  const SourceValues values = ReadTableA(src, false, kestrune::ini::Latin1Charset());
  DocumentSettings target;
  WriteTableA(target, values, Work(), 1, 41);
  // The source has no such key, so the empty value instead of "<absent>" proves that the row was
  // written.
  EXPECT_EQ(Read(target, L"USER PREFS", L"HELP DIRECTORY"), L"");
  // The source does hold this key; it is missing here because its row lies beyond 41.
  EXPECT_EQ(Read(target, L"USER PREFS", L"Button Directory"), L"<absent>");
  WriteTableA(target, values, Work(), 42, 51);
  EXPECT_EQ(Read(target, L"PROFILE", L"E-mail"), kestrune::contact::kSupportEmail);
  EXPECT_EQ(Read(target, L"Mail", L"MailPrefsFirstTimeUsage"), L"<absent>");
}

TEST(SettingsTablesTest, CopyAllDropsMailPersonalInfoAndTheWindowSetup) {
  for (bool keepPersonal : {false, true}) {
    SCOPED_TRACE(keepPersonal ? "personal info asked for" : "no personal info");
    // Here the target starts as a full copy of the source, the state CopyAllRemovals expects, and
    // the call only takes things away.
    DocumentSettings target(kSource);
    CopyAllRemovals(target, keepPersonal);
    EXPECT_FALSE(target.Read(L"Mail", L"Account1", L"").size());
    // Checks the raw bytes because the header itself must go too, which reading a key could not
    // show.
    EXPECT_EQ(target.bytes().find("[Mail]"), std::string::npos);
    EXPECT_EQ(target.bytes().find("[Personal Info]") != std::string::npos, keepPersonal);
    EXPECT_EQ(Read(target, L"USER PREFS", L"Windows Storage File"), L"<absent>");
    EXPECT_EQ(Read(target, L"USER PREFS", L"Banner Image"), L"banner.gif");
    // The similarly named section is untouched, so after this call alone the copy still points at
    // the source's contacts file.
    EXPECT_EQ(Read(target, L"MailBox", L"AddressFile"), L"C:\\Opera\\contacts.adr");
  }
}

// Table B has two main kinds of row. A fill row writes only where the profile's key is missing or
// empty; a set row overwrites whatever the profile has, even with an empty value.
TEST(SettingsTablesTest, UpgradeFillsEmptyKeysAndSetsTheRest) {
  const char* source =
      "[INSTALL]\r\nMAINDIR=C:\\Opera\r\nLANGUAGE=de\r\n[USER PREFS]\r\nDirectory Image=new.gif\r\n"
      "Drive Image=drive.gif\r\nBanner Image=\r\nMail Style File=\r\nHOME URL=http://x/\r\n";
  // Each key stands for one combination of source and profile: Directory Image is empty here and
  // set there, Drive Image is set in both, and Splash text position is set here but missing in the
  // source.
  const char* profile =
      "[USER PREFS]\r\nDirectory Image=\r\nDrive Image=mine.gif\r\nBanner Image=mine.gif\r\n"
      "Splash text position=1,1\r\nHOME URL=http://mine/\r\n[INSTALL]\r\nLANGUAGE=en\r\n";
  DocumentSettings src(source);
  const SourceValues values = ReadTableB(src);
  DocumentSettings target(profile);
  ApplyTableB(target, values, L"22.12.2026");
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    const char* why;
  };
  const Case cases[] = {
      {L"USER PREFS", L"Directory Image", L"new.gif", "fill: present but empty"},
      {L"USER PREFS", L"Drive Image", L"mine.gif", "fill: the profile's own value stays"},
      {L"USER PREFS", L"Link Image", L"", "fill: missing, written with the empty source value"},
      {L"USER PREFS", L"Banner Image", L"", "set: an empty source empties it"},
      {L"USER PREFS", L"Splash text position", L"180,200", "set: the default when the source lacks the key"},
      {L"USER PREFS", L"Mail Style File", L"<absent>", "fill only when the source is set"},
      {L"USER PREFS", L"HOME URL", L"http://mine/", "not in the table"},
      {L"INSTALL", L"LANGUAGE", L"de", "set"},
      {L"INSTALL", L"MAINDIR", L"C:\\Opera", "set: the browser folder"},
      {L"PROFILE", L"Update Version", L"Kestrune 3.11", "set"},
      {L"PROFILE", L"Update Date", L"22.12.2026", "set"},
      {L"PROFILE", L"Creator", L"<absent>", "creation's mark is not the upgrade's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Read(target, c.section, c.key), c.value);
  }
  // A second run changes nothing but what the source changed, and the date.
  const std::string once = target.bytes();
  ApplyTableB(target, values, L"22.12.2026");
  // Comparing bytes rather than values also catches a key added twice or a line that moved. The
  // date passed in is the same as before, since a new one would change Update Date.
  EXPECT_EQ(target.bytes(), once);
  // The key is present but empty, which counts as the source's value: the default 180,200 is for a
  // missing key only, so the earlier text is emptied.
  DocumentSettings emptySplash("[USER PREFS]\r\nSplash text position=\r\n");
  ApplyTableB(target, ReadTableB(emptySplash), L"23.12.2026");
  EXPECT_EQ(Read(target, L"USER PREFS", L"Splash text position"), L"");
  EXPECT_EQ(Read(target, L"PROFILE", L"Update Date"), L"23.12.2026");
}

}  // namespace

namespace {

// Copying from a profile: each row's source value comes from the file its class names. Every key
// of both files holds a value naming its file, so the row shows where it was read.
TEST(SettingsTablesTest, ACopiedProfileGivesItsOwnDataAndTheInstallItsFiles) {
  auto file = [](const std::string& which, const std::string& browser) {
    // The map gathers rows that share a section under one header, wherever they stand in the
    // table. MAINDIR and First Name are put in first, since the test checks them apart from the
    // row loop.
    std::map<std::string, std::string> sections = {{"INSTALL", "MAINDIR=" + browser + "\r\n"},
                                                   {"Personal Info", "First Name=" + which + "\r\n"}};
    for (const ARow& row : TableA())
      if (row.key && row.sourceDefault) sections[Narrow(row.section)] += Narrow(row.key) + "=" + which + "\r\n";
    std::string text;
    for (const auto& [name, lines] : sections) text += "[" + name + "]\r\n" + lines;
    return text;
  };
  // The two files name different browser folders, so that taking MAINDIR from the profile by
  // mistake would show.
  const std::string install = file("install", "C:\\Opera"), profile = file("profile", "C:\\Elsewhere");
  const DocumentSettings fromInstall(install), fromProfile(profile);
  const SourceValues values = ReadTableA(fromInstall, true, kestrune::ini::Latin1Charset(), &fromProfile);
  // The user's own: images and skin chosen, the accepted languages, the home page, the button
  // file, the splash screen, cache, contacts, bookmarks, window setup and mail.
  const std::set<int> own = {6, 7, 25, 26, 39, 43, 45, 46, 52, 53, 54, 55, 56};
  for (const ARow& row : TableA()) {
    if (!row.sourceDefault) continue;
    SCOPED_TRACE(row.number);
    EXPECT_EQ(values.Row(row.number), own.count(row.number) ? L"profile" : L"install") << Narrow(row.key);
    // Checks both directions: a listed row must have the Profile class, and an unlisted one must
    // not.
    EXPECT_EQ(row.from == ASource::Profile, own.count(row.number) == 1u);
  }
  EXPECT_EQ(values.browserDir, L"C:\\Opera") << "the browser is the default install's";
  // Stops the test here when the list is empty or too long, before its first element is read.
  ASSERT_EQ(values.personalInfo.size(), 1u);
  EXPECT_EQ(values.personalInfo[0].second, L"profile");
  // Without a profile every row comes from the default install, as before.
  const SourceValues plain = ReadTableA(fromInstall, true, kestrune::ini::Latin1Charset());
  for (const ARow& row : TableA()) {
    if (row.sourceDefault) {
      EXPECT_EQ(plain.Row(row.number), L"install") << row.number;
    }
  }
  EXPECT_EQ(plain.personalInfo[0].second, L"install");
}

// Files to copy come from the copied profile's folder when one is given, otherwise from the
// browser folder. The new profile's own folder is placed below the browser folder even then, not
// inside the profile it is copied from.
TEST(SettingsTablesTest, ACopiedProfileGivesItsOwnFolderFiles) {
  SourceValues values;
  values.browserDir = L"C:\\Opera";
  values.copyFromDir = L"C:\\Opera\\Profiles\\Home";
  const CreationPaths p = PathsFor(values, L"Work");
  EXPECT_EQ(p.buttonList, L"C:\\Opera\\Profiles\\Home\\button.dat");
  EXPECT_EQ(p.imFile, L"C:\\Opera\\Profiles\\Home\\im.ini");
  EXPECT_EQ(p.adPrefsFile, L"C:\\Opera\\Profiles\\Home\\adprefs.ini");
  EXPECT_EQ(p.profileDir, L"C:\\Opera\\Profiles\\Work");
  // An empty copyFromDir means that no profile is being copied, so the button list is again looked
  // for in C:\Opera.
  values.copyFromDir.clear();
  EXPECT_EQ(PathsFor(values, L"Work").buttonList, L"C:\\Opera\\button.dat");
}

}  // namespace
