#pragma once
// The UI text table: every text the windows show, with its key in the language file Vazozur.ini
// and its English default, and the load that turns the language file and the font settings of
// Profiles.ini into plain values for `GetLang` to put on the controls.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
class IniFile;
}

namespace kestrune::lang {

enum class TextUse {
  Font,                // "Control" Font, Size or Charset; its target is fontName, fontSize or fontCharset
  Caption,             // caption of a main-window control (the window's title for "frmProfile")
  CaptionUnlessEmpty,  // the same, but an absent or empty value keeps the built-in caption
  Hint,                // hint of a main-window control
  Field,               // one of the ten texts kept for the dialogs
  ListEntry,           // entry `index` of the list named by target
};

struct UiTextEntry {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* english;  // the built-in text (for CaptionUnlessEmpty: the caption that stays)
  TextUse use;
  // Control ("btnApply", "ListView1.Column1" for a column title), field ("cancelCaption"), list
  // ("messages") or font field ("fontSize").
  const wchar_t* target;
  int index;  // position in the list for ListEntry, else -1
};

// One entry per key and control it feeds (a key that serves several controls appears once per
// control, in consecutive entries), in the order in which the load reads them.
const std::vector<UiTextEntry>& UiTextTable();

// What an entry feeds, as a short name: "btnApply.Caption", "ComboName.Hint", "cancelCaption",
// "messages[5]", "fontSize".
std::wstring TargetName(const UiTextEntry& entry);

// Sizes of the four lists; they never depend on the language file.
inline constexpr size_t kMessageCount = 249;    // Messages/0130 to 0378; numbers of other sections stay empty
inline constexpr size_t kButtonNameCount = 24;  // Button Names/0300 to 0323
inline constexpr size_t kAboutLineCount = 9;
inline constexpr size_t kUpdateLineCount = 5;

// The messages by name. A value is the message's index in `messages`, which holds Messages/0130 + i;
// the numbers in the comments are the keys of the language file. A "lead" ends with a double quote
// and its "tail" starts with one: Compose puts the name between them.
enum class Msg : size_t {
  NoName = 0,                 // 0130
  NameIsOpera = 1,            // 0131
  NameIsOpera6 = 2,           // 0132
  NameTakenLead = 3,          // 0133, the name and NameTakenTail follow
  NoOperaExe = 4,             // 0134
  CreatedLead = 5,            // 0135
  CreatedTail = 6,            // 0136
  InstallHere = 7,            // 0137, Reinstall follows after a blank
  Reinstall = 8,              // 0138
  CannotDeleteOpera = 9,      // 0139
  NoProfileSelected = 10,     // 0140
  Deleted = 11,               // 0141
  NotDeleted = 12,            // 0142
  FirstRun = 13,              // 0143
  ChangesLead = 14,           // 0144
  ChangesDone = 15,           // 0145
  ChangesNotMade = 16,        // 0146
  DefaultButtonSet = 17,      // 0147
  CustomForOpera = 18,        // 0148, the button file's name follows
  CustomForProfile = 19,      // 0149, the button file's name follows
  ButtonFileSaved = 20,       // 0150
  NothingToRemove = 21,       // 0151
  ButtonOnToolbar = 22,       // 0152
  UpdateLead = 23,            // 0153
  UpdateDone = 24,            // 0154
  UpdateFailed = 25,          // 0155
  BadCharacter = 26,          // 0156, the name check's first rule
  OwnButtonFileMissing = 27,  // 0157, the file's path follows on a line of its own
  FolderExistsLead = 28,      // 0158, a path goes between the halves
  FolderExistsTail = 29,      // 0159
  FolderGoneLead = 30,        // 0160
  FolderGoneTail = 31,        // 0161
  NoRecycleBinLead = 32,      // 0162, a path goes between the halves
  NoRecycleBinTail = 33,      // 0163
  BadEnds = 34,               // 0164
  DeviceName = 35,            // 0165
  QuotedName = 36,            // 0166
  OwnSection = 37,            // 0167
  PathTooLong = 38,           // 0168
  OutsideCodePage = 39,       // 0169
  BrowserRunsLead = 40,       // 0170
  BrowserRunsRefused = 41,    // 0171, a tail of BrowserRunsLead
  BrowserRunsAsk = 42,        // 0172, a tail of BrowserRunsLead
  ShortcutMadeLead = 43,      // 0173
  ShortcutMadeTail = 44,      // 0174
  CannotRenameOpera = 45,     // 0175
  RenameFailed = 46,          // 0176, the failed step follows after a blank
  RenameStepFolder = 47,      // 0177: the steps of renaming, to 0183 and 0193
  RenameStepFiles = 48,       // 0178
  RenameStepSettings = 49,    // 0179
  RenameStepButtonFile = 50,  // 0180
  RenameStepButtonList = 51,  // 0181
  RenameStepRegistry = 52,    // 0182
  RenameStepShortcut = 53,    // 0183
  RenamePutBack = 54,         // 0184
  RenameNotPutBack = 55,      // 0185, the steps follow after a blank
  RenamedLead = 56,           // 0186, the new name goes between the halves
  RenamedTail = 57,           // 0187
  NewNameTaken = 58,          // 0188, a path follows after a blank
  DeletedToBin = 59,          // 0189, in place of 0141
  DeletedAlong = 60,          // 0190, the files follow, one a line
  DeletedLeft = 61,           // 0191, the files follow, one a line
  ShortcutOfNewName = 62,     // 0192, a path follows after a blank
  RenameStepOthers = 63,      // 0193
  SharedLead = 64,            // 0194
  SharedTail = 65,            // 0195, the shared files follow
  SharedAsk = 66,             // 0196
  HandedOver = 67,            // 0197
  HandOverFailed = 68,        // 0198
  // 0230 to 0232: the notes beside the update dialog's entries that it leaves unticked.
  UpdateNoteRegistered = 100,   // 0230
  UpdateNoteNotAProfile = 101,  // 0231
  UpdateNoteNameRefused = 102,  // 0232
  NameTakenTail = 110,          // 0240, the tail of NameTakenLead
  TitleWarning = 111,           // 0241 to 0244: the titles of the message boxes
  TitleError = 112,             // 0242
  TitleInformation = 113,       // 0243
  TitleConfirm = 114,           // 0244
  ShortcutTakenLead = 115,      // 0245
  ShortcutTakenTail = 116,      // 0246
  ForGoodLead = 117,            // 0247, an item the shell deleted for good and ForGoodTail follow
  ForGoodTail = 118,            // 0248
  InUseBy = 120,                // 0250, before the programs that hold a refused file
  UnseenBrowserRefused = 121,   // 0251
  UnseenBrowserAsk = 122,       // 0252
  // 0270 to 0283: an install folder that refuses writes, and its one-time fix.
  AccessLead = 140,         // 0270, the folder goes between the halves, the system's reason after
  AccessTail = 141,         // 0271
  AccessAsk = 142,          // 0272, a paragraph after the reason
  ReadOnlyLead = 143,       // 0273, the folder goes between the halves
  ReadOnlyTail = 144,       // 0274
  GrantFailedLead = 145,    // 0275, the folder goes between the halves, then a step (0277 to 0282) and the reason
  GrantFailedTail = 146,    // 0276
  GrantStepStart = 147,     // 0277
  GrantStepCommand = 148,   // 0278
  GrantStepNotAFolder = 149, // 0279
  GrantStepRights = 150,    // 0280
  GrantStepVirtualStore = 151, // 0281
  GrantStepStill = 152,     // 0282
  GrantGoesOn = 153,        // 0283
  StartNoBrowserLead = 207,     // 0337, the path of Opera.exe and StartNoBrowserTail follow
  StartNoBrowserTail = 208,     // 0338
  StartNoSettingsLead = 209,    // 0339, the settings file's path and StartNoSettingsTail follow
  StartNoSettingsTail = 210,    // 0340
  ShowFolderLead = 211,         // 0341, the folder and ShowFolderTail follow, then the system's reason
  ShowFolderTail = 212,         // 0342
  // 0347 to 0358: backup and restore.
  BackupOfOpera = 217,          // 0347
  BackupCacheAsk = 218,         // 0348
  BackedUpLead = 219,           // 0349, the name and BackedUpTail follow, then the archive
  BackedUpTail = 220,           // 0350
  BackupFailed = 221,           // 0351, the system's reason follows
  NotABackup = 222,             // 0352, the reason follows
  RestoredLead = 223,           // 0353, the name and RestoredTail follow
  RestoredTail = 224,           // 0354
  RestoreFailed = 225,          // 0355, the step and the reason follow
  ArchiveFilter = 226,          // 0356
  BackingUp = 227,              // 0357, the archive follows
  Restoring = 228,              // 0358, the archive follows
  CliUsage = 230,              // 0360
  CliUsageList = 231,          // 0361
  CliUsageCreate = 232,        // 0362
  CliUsageRename = 233,        // 0363
  CliUsageDelete = 234,        // 0364
  CliUsageStart = 235,         // 0365
  CliUsageShortcut = 236,      // 0366
  CliUsageBackup = 237,        // 0367
  CliUsageRestore = 238,       // 0368
  CliUsageExitCodes = 239,     // 0369
  CliUnknownCommand = 240,     // 0370
  CliUnknownSwitch = 241,      // 0371
  CliMissingArgument = 242,    // 0372
  CliExtraArgument = 243,      // 0373
  CliNotRegisteredLead = 244,  // 0374
  CliNotRegisteredTail = 245,  // 0375
  CliAnsweredNo = 246,         // 0376
  CliAnsweredYes = 247,        // 0377
  CliCannotRecycle = 248,      // 0378
};

// Everything the load produces. After LoadUiTexts every caption and hint of the table has an entry
// in its map and every list has its full size.
struct UiTexts {
  // The interface font to give the main window: character set, face and size, in that order.
  std::wstring fontName = L"MS Sans Serif";
  int fontSize = 8;
  unsigned char fontCharset = 1;

  std::map<std::wstring, std::wstring> captions;  // by control name
  std::map<std::wstring, std::wstring> hints;     // by control name

  std::wstring cancelCaption, updateCaption, newButtonTitle, updateTitle, aboutTitle;
  std::wstring rejectHint, acceptHint, addToFullCaption, addToSimpleCaption, homePageCaption;
  std::wstring renameTitle, newNameCaption;  // the rename dialog
  std::wstring usageSizeLabel, usageLastUsedLabel;  // the first tab's usage line
  std::wstring backupTitle, restoreTitle;            // the backup and restore windows' titles

  std::vector<std::wstring> messages;
  std::vector<std::wstring> buttonNames;
  std::vector<std::wstring> aboutLines;
  std::vector<std::wstring> updateLines;
};

// Where the load reads: the value of a key of a section, or `def` when the key is missing, as the
// INI accessor reads a file (so the load runs over a file or over text alike).
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                                  std::wstring_view def) const = 0;
};

// The load of `GetLang` over the language file Vazozur.ini and Profiles.ini (null when that file
// does not exist). Throws nothing for bad content: a font size or character set that is not a
// whole number (or a size below 1) leaves the value it had before that read, and a font face that
// ends up empty gives "MS Sans Serif".
UiTexts LoadUiTexts(const TextSource& language, const TextSource* profiles);

// The same over the files; Profiles.ini is read only when it exists. Writes nothing.
UiTexts LoadUiTexts(const IniFile& language, const IniFile& profiles);

// The text of a message, empty when the list does not hold it (no texts loaded).
const std::wstring& MessageText(const std::vector<std::wstring>& messages, Msg message);

// A message made of two halves with a name (or a path) between them, nothing added: the lead ends
// with a double quote and the tail starts with one, so the name stands in quotes.
std::wstring JoinMessage(const std::vector<std::wstring>& messages, Msg lead, const std::wstring& name, Msg tail);

}  // namespace kestrune::lang
