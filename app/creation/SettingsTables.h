#pragma once
// The keys a profile's settings file receives from the default install's: table A when a profile
// is created, table B when an older profile is completed by the upgrade. The tables are data; the
// functions below read the source once, then write the target row by row. Plain code: the files
// come in through SettingsFile.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ini/IniDocument.h"

namespace kestrune::creation {

// One settings file as the tables see it (names matched regardless of letter case).
class SettingsFile {
 public:
  virtual ~SettingsFile() = default;
  virtual std::wstring Read(const std::wstring& section, const std::wstring& key, const std::wstring& def) const = 0;
  // Key names of the section, in file order.
  virtual std::vector<std::wstring> Keys(const std::wstring& section) const = 0;
  virtual void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) = 0;
  virtual void EraseSection(const std::wstring& section) = 0;
  virtual void DeleteKey(const std::wstring& section, const std::wstring& key) = 0;
};

// Fixed values the files are marked with.
inline constexpr const wchar_t* kCreator = L"Kestrune";
inline constexpr const wchar_t* kCreatorVersion = L"3.11";
inline constexpr const wchar_t* kUpdateVersion = L"Kestrune 3.11";
// "HOME URL" of a new profile when the default install has none.
inline constexpr const wchar_t* kStartPage = L"http://portal.opera.com/";
// "Splash text position" of an upgraded profile when the default install has none.
inline constexpr const wchar_t* kSplashTextPosition = L"180,200";

// The browser folder the source records: "MAINDIR" in "INSTALL", or "Opera Directory" in
// "USER PREFS" when that is empty. Used as it is, without a trailing backslash.
std::wstring BrowserFolder(const SettingsFile& source);

// ---- Table A: a new profile -------------------------------------------------------------

enum class AValue {
  Copied,          // the source's value under the same names; written also when empty
  CopiedWhenSet,   // as Copied, but only when the source value is not empty
  PersonalInfo,    // every non-empty key of the source's "Personal Info", in file order
  BrowserFolder,
  ProfileFolder,
  ButtonSet,       // name + "_buttons.ini" with a new button file, else copied
  Title,           // "Opera - " + name
  Creator,
  Version,
  Date,
  ContactName,
  ContactEmail,
  Cache,
  AddressFile,
  Bookmarks,
  WindowSetup,
  MailRoot,
  MailFirstUse,
};

// Where a row's source value comes from when a profile is copied from another one.
enum class ASource {
  Install,  // the default install: what describes the browser's install
  Profile,  // the profile copied from: the user's own settings and data
};

struct ARow {
  int number;
  const wchar_t* section;
  const wchar_t* key;
  AValue value;
  const wchar_t* sourceDefault;  // the source is read under section/key with this default; null: not read
  ASource from;                  // built rows (no source value) are classified by what they describe
};

// Rows 1 to 57, in the order they are written.
const std::vector<ARow>& TableA();

enum class Contacts { NewBlank, UseSame, CopyCurrent };
enum class Bookmarks { CopyCurrent, UseSame, NewBlank };

// What the user chose on the first tab, with what the procedure found out.
struct CreationChoices {
  std::wstring name;
  std::wstring date;  // today in the short date format
  bool copyPersonal = false;
  bool newButtonFile = true;
  bool newCache = true;
  bool shareMail = false;
  Contacts contacts = Contacts::NewBlank;
  Bookmarks bookmarks = Bookmarks::CopyCurrent;
  bool windowSetupCopied = false;  // the window setup file was copied into the profile folder
  bool contactsCopied = false;     // so was the contact list ("Copy Current")
};

// Everything table A takes from the source, read before the target is opened.
struct SourceValues {
  std::wstring browserDir;
  // The folder of the profile copied from (its button list, instant messaging and ad preference
  // files are taken from there); empty when copying from the default install.
  std::wstring copyFromDir;
  std::map<int, std::wstring> rows;  // source value per row number
  std::vector<std::pair<std::wstring, std::wstring>> personalInfo;  // non-empty keys, file order

  const std::wstring& Row(int number) const;
};

// Reads the browser folder and every source value of table A; "Personal Info" only when asked.
// With `profile` (the settings file of the profile copied from), the rows classified Profile and
// "Personal Info" are read from it, the others and the browser folder from `install`. Key names
// repeated in "Personal Info" (letter case aside, by `charset`) are read once.
SourceValues ReadTableA(const SettingsFile& install, bool personalInfo, const ini::Charset& charset,
                        const SettingsFile* profile = nullptr);

// Writes rows first..last of table A (by number) into the target.
void WriteTableA(SettingsFile& target, const SourceValues& source, const CreationChoices& choices, int first,
                 int last);

// "Copy All" starts from a copy of the whole source: its mail accounts, its personal information
// (unless that was asked for) and its window setup file do not belong to the new profile.
void CopyAllRemovals(SettingsFile& target, bool keepPersonalInfo);

// Paths of a new profile, all joined with backslashes.
struct CreationPaths {
  std::wstring profilesDir;     // browserDir\Profiles
  std::wstring profileDir;      // browserDir\Profiles\name
  std::wstring settingsFile;    // profileDir\Opera6.ini
  std::wstring bookmarksCopy;   // profileDir\name.adr
  std::wstring windowSetupCopy; // profileDir\name.win
  std::wstring contactsCopy;    // profileDir\Contacts.adr
  std::wstring sourceContacts;  // "MailBox"/"AddressFile", or browserDir\Contacts.adr
  std::wstring sourceBookmarks; // "USER PREFS"/"Hot List File Ver2"
  std::wstring sourceWindowSetup;  // "USER PREFS"/"Windows Storage File"
  std::wstring buttonList, buttonListCopy;  // button.dat
  std::wstring imFile, imCopy;              // im.ini
  std::wstring adPrefsFile, adPrefsCopy;    // adprefs.ini
  std::wstring buttonFile;      // buttonDir\buttonSet
  std::wstring buttonCopy;      // buttonDir\name_buttons.ini
};
CreationPaths PathsFor(const SourceValues& source, const std::wstring& name);

// The header line of an empty bookmarks file.
inline constexpr const char* kBlankBookmarks = "Opera Hotlist version 2.0\r\n";

// ---- Table B: an upgraded profile -------------------------------------------------------

enum class BRule {
  Fill,           // written only when the target's value is empty or missing
  FillWhenSet,    // as Fill, and only when the source value is not empty
  Set,            // written whatever the target holds
};

enum class BValue { Copied, BrowserFolder, UpdateVersion, Date, ContactName, ContactEmail };

struct BRow {
  int number;
  const wchar_t* section;
  const wchar_t* key;
  BRule rule;
  BValue value;
  const wchar_t* sourceDefault;  // null: not read
};

// Rows 1 to 38, in the order they are processed.
const std::vector<BRow>& TableB();

// The browser folder and every source value of table B.
SourceValues ReadTableB(const SettingsFile& source);

// Completes the target by table B; `date` is today in the short date format.
void ApplyTableB(SettingsFile& target, const SourceValues& source, const std::wstring& date);

}  // namespace kestrune::creation
