/*
 * Holds two numbered tables of settings keys and the code that applies them: table A fills a new
 * profile's settings file, table B brings an existing one up to date. Reading and writing are
 * separate steps: a Read function collects the source's values by row number, and the matching
 * write function turns each row's kind of value into text for the target. Table A is written in
 * ranges, because the creation plan copies files in between and records in the choices what was
 * copied. PathsFor builds the paths of those copies from the same values, so that the keys and the
 * files agree.
 */
#include "creation/SettingsTables.h"

#include <set>

#include "about/Contact.h"
#include "platform/LetterCase.h"
#include "registry/ProfilePlace.h"

namespace kestrune::creation {

namespace {

const wchar_t kUser[] = L"USER PREFS";
const wchar_t kAdv[] = L"Adv User Prefs";
const wchar_t kJava[] = L"JAVA";
const wchar_t kInstall[] = L"INSTALL";
const wchar_t kProfile[] = L"PROFILE";
const wchar_t kPersonal[] = L"Personal Info";
// As a row's default this differs from nullptr: a row with kEmpty is read from the source, a row
// with nullptr is not.
const wchar_t kEmpty[] = L"";

}  // namespace

// The order matters for files made from table A: row 40 puts the profile's own folder under OPERA
// DIRECTORY, while row 30 keeps the browser folder in MAINDIR. The result is empty when neither
// key has a value.
std::wstring BrowserFolder(const SettingsFile& source) {
  std::wstring dir = source.Read(kInstall, L"MAINDIR", kEmpty);
  if (dir.empty()) dir = source.Read(kUser, L"Opera Directory", kEmpty);
  return dir;
}

// The columns are the row number, section, key, kind of value, default for reading and the file it
// is read from. The numbers are used elsewhere: CreationSteps writes by ranges such as 1 to 41,
// and PathsFor reads rows 42, 43, 53, 54 and 55. Renumbering or inserting a row means changing
// those places too.
const std::vector<ARow>& TableA() {
  using V = AValue;
  // I: the browser's install (its folder, program files, plugin and help paths, button folder);
  // P: the user's own settings and data, taken from the profile copied from.
  constexpr ASource I = ASource::Install, P = ASource::Profile;
  // Row 27 has no key because it stands for the whole section. Rows with nullptr as default get
  // their value when they are written, from the choices, the paths or a constant.
  static const std::vector<ARow> rows = {
      {1, kUser, L"Directory Image", V::Copied, kEmpty, I},
      {2, kUser, L"Drive Image", V::Copied, kEmpty, I},
      {3, kUser, L"Link Image", V::Copied, kEmpty, I},
      {4, kUser, L"File Image", V::Copied, kEmpty, I},
      {5, kUser, L"Banner Image", V::Copied, kEmpty, I},
      {6, kUser, L"Background Image", V::CopiedWhenSet, kEmpty, P},
      {7, kUser, L"Align Background Image", V::CopiedWhenSet, kEmpty, P},
      {8, kUser, L"Cache Style File", V::Copied, kEmpty, I},
      {9, kUser, L"Dir Style File", V::Copied, kEmpty, I},
      {10, kUser, L"Drives Style File", V::Copied, kEmpty, I},
      {11, kUser, L"History Style File", V::Copied, kEmpty, I},
      {12, kUser, L"IM Style File", V::Copied, kEmpty, I},
      {13, kUser, L"Mail Style File", V::CopiedWhenSet, kEmpty, I},
      {14, kUser, L"Plugins Style File", V::Copied, kEmpty, I},
      {15, kUser, L"About Style File", V::Copied, kEmpty, I},
      {16, kUser, L"Mime Style File", V::Copied, kEmpty, I},
      {17, kUser, L"Mime Headers Style File", V::Copied, kEmpty, I},
      {18, kUser, L"CSR CSS File", V::Copied, kEmpty, I},
      {19, kUser, L"WML CSS FILE", V::Copied, kEmpty, I},
      {20, kUser, L"OPF CSS FILE", V::Copied, kEmpty, I},
      {21, kUser, L"Language Codes File", V::Copied, kEmpty, I},
      {22, kUser, L"Startup Dialog Image 1", V::Copied, kEmpty, I},
      {23, kUser, L"Startup Dialog Image 2", V::Copied, kEmpty, I},
      {24, kAdv, L"Plugin ignore file", V::Copied, kEmpty, I},
      {25, kAdv, L"Http Accept Language", V::Copied, kEmpty, P},
      {26, kUser, L"Base Skin Image", V::Copied, kEmpty, P},
      {27, kPersonal, nullptr, V::PersonalInfo, nullptr, P},
      {28, kJava, L"OPERA CLASSPATH", V::Copied, kEmpty, I},
      {29, kJava, L"SECURITY POLICY", V::Copied, kEmpty, I},
      {30, kInstall, L"MAINDIR", V::BrowserFolder, nullptr, I},
      {31, kInstall, L"UPGRADE", V::Copied, kEmpty, I},
      {32, kInstall, L"DATE", V::Copied, kEmpty, I},
      {33, kInstall, L"OVER", V::Copied, kEmpty, I},
      {34, kInstall, L"OBETAVER", V::Copied, kEmpty, I},
      {35, kInstall, L"OWIN32", V::Copied, kEmpty, I},
      {36, kInstall, L"HELLO", V::Copied, kEmpty, I},
      {37, kInstall, L"LANGUAGE", V::Copied, kEmpty, I},
      {38, kUser, L"PLUGIN PATH", V::Copied, kEmpty, I},
      {39, kUser, L"HOME URL", V::Copied, kStartPage, P},
      {40, kUser, L"OPERA DIRECTORY", V::ProfileFolder, nullptr, P},
      {41, kUser, L"HELP DIRECTORY", V::Copied, kEmpty, I},
      {42, kUser, L"Button Directory", V::Copied, kEmpty, I},
      {43, kUser, L"Button Set", V::ButtonSet, kEmpty, P},
      {44, kUser, L"Title", V::Title, nullptr, P},
      {45, kUser, L"Splash image", V::CopiedWhenSet, kEmpty, P},
      {46, kUser, L"Splash text position", V::CopiedWhenSet, kEmpty, P},
      {47, kProfile, L"Creator", V::Creator, nullptr, I},
      {48, kProfile, L"Version", V::Version, nullptr, I},
      {49, kProfile, L"Created", V::Date, nullptr, I},
      {50, kProfile, L"Contact", V::ContactName, nullptr, I},
      {51, kProfile, L"E-mail", V::ContactEmail, nullptr, I},
      {52, kUser, L"CACHE DIRECTORY4", V::Cache, kEmpty, P},
      {53, L"MailBox", L"AddressFile", V::AddressFile, kEmpty, P},
      {54, kUser, L"Hot List File Ver2", V::Bookmarks, kEmpty, P},
      {55, kUser, L"Windows Storage File", V::WindowSetup, kEmpty, P},
      {56, L"Mail", L"Mail Root Directory", V::MailRoot, kEmpty, P},
      {57, L"Mail", L"MailPrefsFirstTimeUsage", V::MailFirstUse, nullptr, P},
  };
  return rows;
}

// A row that was not read, such as 30, gives an empty string. That string is static, so the
// returned reference stays valid in this case too.
const std::wstring& SourceValues::Row(int number) const {
  static const std::wstring none;
  auto it = rows.find(number);
  return it == rows.end() ? none : it->second;
}

// Without a profile the install's file serves the rows of both kinds. copyFromDir is not set here;
// while it is empty, PathsFor takes the user's own files from the browser folder.
SourceValues ReadTableA(const SettingsFile& install, bool personalInfo, const ini::Charset& charset,
                        const SettingsFile* profile) {
  SourceValues values;
  values.browserDir = BrowserFolder(install);
  auto from = [&](ASource s) -> const SettingsFile& { return s == ASource::Profile && profile ? *profile : install; };
  for (const ARow& row : TableA())
    if (row.sourceDefault) values.rows[row.number] = from(row.from).Read(row.section, row.key, row.sourceDefault);
  const SettingsFile& source = from(ASource::Profile);
  if (personalInfo) {
    // Holds the folded names, so that "Name" and "NAME" count as one key; the spelling met first
    // is the one passed on.
    std::set<std::wstring> seen;
    for (const std::wstring& key : source.Keys(kPersonal)) {
      if (!seen.insert(fold::Name(key, charset)).second) continue;  // a repeated key reads as its first line
      std::wstring value = source.Read(kPersonal, key, kEmpty);
      // An empty entry is left out, so writing the personal data later cannot blank a value the
      // target already has.
      if (!value.empty()) values.personalInfo.emplace_back(key, std::move(value));
    }
  }
  return values;
}

// Builds strings without asking the disk, so a path here does not mean that the file exists;
// CreationSteps tests each source file before it plans a copy.
CreationPaths PathsFor(const SourceValues& source, const std::wstring& name) {
  CreationPaths p;
  const std::wstring& browser = source.browserDir;
  p.profilesDir = registry::ProfilesFolder(browser);
  const registry::Place place = registry::BelowBrowserFolder(browser, name);
  p.profileDir = place.folder;
  p.settingsFile = place.File(L"Opera6.ini");
  // The name appears twice: for "Work" the bookmarks are Work.adr inside the folder Work.
  p.bookmarksCopy = p.profileDir + L"\\" + name + L".adr";
  p.windowSetupCopy = p.profileDir + L"\\" + name + L".win";
  p.contactsCopy = p.profileDir + L"\\Contacts.adr";
  // A source without an address file key stands for the list in the browser folder. The bookmarks
  // and window setup have no such fallback: their paths stay empty when the key is.
  p.sourceContacts = source.Row(53).empty() ? browser + L"\\Contacts.adr" : source.Row(53);
  p.sourceBookmarks = source.Row(54);
  p.sourceWindowSetup = source.Row(55);
  // The user's own files come from the profile copied from.
  const std::wstring& own = source.copyFromDir.empty() ? browser : source.copyFromDir;
  p.buttonList = registry::ButtonList(registry::AtFolder(own));
  p.buttonListCopy = registry::ButtonList(place);
  p.imFile = own + L"\\im.ini";
  p.imCopy = p.profileDir + L"\\im.ini";
  p.adPrefsFile = own + L"\\adprefs.ini";
  p.adPrefsCopy = p.profileDir + L"\\adprefs.ini";
  // Row 42 is the folder and row 43 the file name in it. The profile's copy goes into the same
  // folder under a name made from the profile's, so that profiles sharing the folder do not
  // overwrite each other's file.
  p.buttonFile = source.Row(42) + L"\\" + source.Row(43);
  p.buttonCopy = registry::OwnButtonFileIn(source.Row(42), name);
  return p;
}

// Writes the rows from first to last, both included, in table order. The choices may change
// between two calls: CreationSteps sets contactsCopied before it writes row 53 and
// windowSetupCopied before row 55. If a write throws, the rows before it stay written.
void WriteTableA(SettingsFile& target, const SourceValues& source, const CreationChoices& choices, int first,
                 int last) {
  const CreationPaths paths = PathsFor(source, choices.name);
  const std::wstring& browser = source.browserDir;
  for (const ARow& row : TableA()) {
    if (row.number < first || row.number > last) continue;
    const std::wstring& copied = source.Row(row.number);
    std::wstring value;
    switch (row.value) {
      // An empty source value is written as well, which replaces what a copied target held.
      case AValue::Copied:
        value = copied;
        break;
      case AValue::CopiedWhenSet:
        // The key is left as it is in the target, neither blanked nor created.
        if (copied.empty()) continue;
        value = copied;
        break;
      case AValue::PersonalInfo:
        if (choices.copyPersonal)
          for (const auto& [key, v] : source.personalInfo) target.Write(row.section, key, v);
        // The keys were written one by one above, and the row itself has no key for the write at
        // the end of the loop.
        continue;
      case AValue::BrowserFolder:
        value = browser;
        break;
      case AValue::ProfileFolder:
        value = paths.profileDir;
        break;
      case AValue::ButtonSet:
        // A bare file name in both cases, since row 42 gives the folder.
        value = choices.newButtonFile ? registry::OwnButtonFile(choices.name) : copied;
        break;
      case AValue::Title:
        value = L"Opera - " + choices.name;
        break;
      case AValue::Creator:
        value = kCreator;
        break;
      case AValue::Version:
        value = kCreatorVersion;
        break;
      case AValue::Date:
        value = choices.date;
        break;
      case AValue::ContactName:
        value = contact::kSupportName;
        break;
      case AValue::ContactEmail:
        value = contact::kSupportEmail;
        break;
      // For the profile "Work" a new cache is Cache4 in its own folder. A shared one is the
      // source's path, or Cache4 in the browser folder when the source names none, so the key does
      // not end up empty.
      case AValue::Cache:
        if (choices.newCache)
          value = paths.profileDir + L"\\Cache4";
        else
          value = copied.empty() ? browser + L"\\Cache4" : copied;
        break;
      case AValue::AddressFile:
        // A copied list is named only once it is there; otherwise the key is left as it is.
        if (choices.contacts == Contacts::CopyCurrent && !choices.contactsCopied) continue;
        // Sharing writes the resolved path, so a source that relied on the browser folder's list
        // gets it named outright. The other choices name Contacts.adr in the profile's folder.
        value = choices.contacts == Contacts::UseSame ? paths.sourceContacts : paths.contactsCopy;
        break;
      case AValue::Bookmarks:
        // Copied and blank bookmarks share one path, because the plan puts either of them in the
        // same place.
        value = choices.bookmarks == Bookmarks::UseSame ? copied : paths.bookmarksCopy;
        break;
      case AValue::WindowSetup:
        // Without a copy the key stays out: under "Copy All", CopyAllRemovals has already deleted
        // the source's.
        if (!choices.windowSetupCopied) continue;
        value = paths.windowSetupCopy;
        break;
      case AValue::MailRoot:
        if (!choices.shareMail)
          value = paths.profileDir + L"\\Mail";
        else
          value = copied.empty() ? browser + L"\\Mail" : copied;
        break;
      case AValue::MailFirstUse:
        // Goes with row 56: "0" when the mail folder is shared, "1" when the profile gets its own.
        value = choices.shareMail ? L"0" : L"1";
        break;
    }
    target.Write(row.section, row.key, value);
  }
}

// Has to run before WriteTableA, as CreationSteps does, since rows 27, 56 and 57 write into the
// sections erased here. The window setup key goes because row 55 is written only after a copy;
// left in place, it would tie the new profile to the source's window file.
void CopyAllRemovals(SettingsFile& target, bool keepPersonalInfo) {
  target.EraseSection(L"MAIL");
  if (!keepPersonalInfo) target.EraseSection(kPersonal);
  target.DeleteKey(kUser, L"Windows Storage File");
}

// Set overwrites the target, Fill writes where the target has no value, and FillWhenSet needs a
// value in the source besides. The numbers are separate from table A's: "Splash image" is row 45
// there and row 6 here, so values from ReadTableA must not be passed to ApplyTableB.
const std::vector<BRow>& TableB() {
  using R = BRule;
  using V = BValue;
  static const std::vector<BRow> rows = {
      {1, kUser, L"Directory Image", R::Fill, V::Copied, kEmpty},
      {2, kUser, L"Drive Image", R::Fill, V::Copied, kEmpty},
      {3, kUser, L"Link Image", R::Fill, V::Copied, kEmpty},
      {4, kUser, L"File Image", R::Fill, V::Copied, kEmpty},
      {5, kUser, L"Banner Image", R::Set, V::Copied, kEmpty},
      {6, kUser, L"Splash image", R::Set, V::Copied, kEmpty},
      {7, kUser, L"Splash text position", R::Set, V::Copied, kSplashTextPosition},
      {8, kUser, L"Base Skin Image", R::Set, V::Copied, kEmpty},
      {9, kUser, L"Cache Style File", R::Fill, V::Copied, kEmpty},
      {10, kUser, L"Dir Style File", R::Fill, V::Copied, kEmpty},
      {11, kUser, L"Drives Style File", R::Fill, V::Copied, kEmpty},
      {12, kUser, L"History Style File", R::Fill, V::Copied, kEmpty},
      {13, kUser, L"IM Style File", R::Fill, V::Copied, kEmpty},
      {14, kUser, L"Mail Style File", R::FillWhenSet, V::Copied, kEmpty},
      {15, kUser, L"Plugins Style File", R::Fill, V::Copied, kEmpty},
      {16, kUser, L"About Style File", R::Fill, V::Copied, kEmpty},
      {17, kUser, L"Mime Style File", R::Fill, V::Copied, kEmpty},
      {18, kUser, L"Mime Headers Style File", R::Fill, V::Copied, kEmpty},
      {19, kUser, L"CSR CSS File", R::Fill, V::Copied, kEmpty},
      {20, kUser, L"WML CSS FILE", R::Fill, V::Copied, kEmpty},
      {21, kUser, L"OPF CSS FILE", R::Fill, V::Copied, kEmpty},
      {22, kUser, L"Language Codes File", R::Fill, V::Copied, kEmpty},
      {23, kUser, L"Startup Dialog Image 1", R::Fill, V::Copied, kEmpty},
      {24, kUser, L"Startup Dialog Image 2", R::Fill, V::Copied, kEmpty},
      {25, kAdv, L"Plugin ignore file", R::Fill, V::Copied, kEmpty},
      {26, kAdv, L"Http Accept Language", R::Fill, V::Copied, kEmpty},
      {27, kInstall, L"MAINDIR", R::Set, V::BrowserFolder, nullptr},
      {28, kInstall, L"UPGRADE", R::Set, V::Copied, kEmpty},
      {29, kInstall, L"DATE", R::Set, V::Copied, kEmpty},
      {30, kInstall, L"OVER", R::Set, V::Copied, kEmpty},
      {31, kInstall, L"OBETAVER", R::Set, V::Copied, kEmpty},
      {32, kInstall, L"OWIN32", R::Set, V::Copied, kEmpty},
      {33, kInstall, L"HELLO", R::Set, V::Copied, kEmpty},
      {34, kInstall, L"LANGUAGE", R::Set, V::Copied, kEmpty},
      {35, kProfile, L"Update Version", R::Set, V::UpdateVersion, nullptr},
      {36, kProfile, L"Update Date", R::Set, V::Date, nullptr},
      {37, kProfile, L"Contact", R::Set, V::ContactName, nullptr},
      {38, kProfile, L"E-mail", R::Set, V::ContactEmail, nullptr},
  };
  return rows;
}

// One source serves all rows, and no personal data is read, since table B has no row for it.
SourceValues ReadTableB(const SettingsFile& source) {
  SourceValues values;
  values.browserDir = BrowserFolder(source);
  for (const BRow& row : TableB())
    if (row.sourceDefault) values.rows[row.number] = source.Read(row.section, row.key, row.sourceDefault);
  return values;
}

// May be run on the same profile again: filled rows keep a value the user has changed since, while
// the Set rows, the update date among them, are written anew.
void ApplyTableB(SettingsFile& target, const SourceValues& source, const std::wstring& date) {
  for (const BRow& row : TableB()) {
    std::wstring value;
    switch (row.value) {
      case BValue::Copied:
        value = source.Row(row.number);
        break;
      case BValue::BrowserFolder:
        value = source.browserDir;
        break;
      case BValue::UpdateVersion:
        value = kUpdateVersion;
        break;
      case BValue::Date:
        value = date;
        break;
      case BValue::ContactName:
        value = contact::kSupportName;
        break;
      case BValue::ContactEmail:
        value = contact::kSupportEmail;
        break;
    }
    // Row 14 is skipped here when the source has no value, whereas a Fill row such as 1 would
    // write an empty key.
    if (row.rule == BRule::FillWhenSet && value.empty()) continue;
    // With an empty default a missing key and an empty one look the same, so both are filled.
    if (row.rule != BRule::Set && !target.Read(row.section, row.key, kEmpty).empty()) continue;
    target.Write(row.section, row.key, value);
  }
}

}  // namespace kestrune::creation
