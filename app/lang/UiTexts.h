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
inline constexpr size_t kMessageCount = 117;    // Messages/0130 to 0246; numbers of other sections stay empty
inline constexpr size_t kButtonNameCount = 24;  // Button Names/0300 to 0323
inline constexpr size_t kAboutLineCount = 9;
inline constexpr size_t kUpdateLineCount = 5;

// Indexes of `messages` (entry i holds Messages/0130 + i).
enum Message : size_t {
  kMsgNoName = 0,             // 0130
  kMsgNameIsOpera = 1,        // 0131
  kMsgNameIsOpera6 = 2,       // 0132
  kMsgNameTakenLead = 3,      // 0133, ends with a double quote
  kMsgNoOperaExe = 4,         // 0134
  kMsgCreatedLead = 5,        // 0135, ends with a double quote
  kMsgCreatedTail = 6,        // 0136, starts with one
  kMsgInstallHere = 7,        // 0137
  kMsgReinstall = 8,          // 0138
  kMsgCannotDeleteOpera = 9,  // 0139
  kMsgNoProfileSelected = 10, // 0140
  kMsgDeleted = 11,           // 0141
  kMsgNotDeleted = 12,        // 0142
  kMsgFirstRun = 13,          // 0143
  kMsgChangesLead = 14,       // 0144
  kMsgChangesDone = 15,       // 0145
  kMsgChangesNotMade = 16,    // 0146
  kMsgDefaultButtonSet = 17,  // 0147
  kMsgCustomForOpera = 18,    // 0148
  kMsgCustomForProfile = 19,  // 0149
  kMsgButtonFileSaved = 20,   // 0150
  kMsgNothingToRemove = 21,   // 0151
  kMsgButtonOnToolbar = 22,   // 0152
  kMsgUpdateLead = 23,        // 0153
  kMsgUpdateDone = 24,        // 0154
  kMsgUpdateFailed = 25,      // 0155
  kMsgBadCharacter = 26,      // 0156, the name check's first rule
  kMsgOwnButtonFileMissing = 27,  // 0157, the file's path follows on a line of its own
  kMsgFolderExistsLead = 28,  // 0158, ends with a double quote
  kMsgFolderExistsTail = 29,  // 0159, starts with one
  kMsgFolderGoneLead = 30,    // 0160, ends with a double quote
  kMsgFolderGoneTail = 31,    // 0161, starts with one
  kMsgNoRecycleBinLead = 32,  // 0162, ends with a double quote
  kMsgNoRecycleBinTail = 33,  // 0163, starts with one
  kMsgBadEnds = 34,           // 0164
  kMsgDeviceName = 35,        // 0165
  kMsgQuotedName = 36,        // 0166
  kMsgOwnSection = 37,        // 0167
  kMsgPathTooLong = 38,       // 0168
  kMsgOutsideCodePage = 39,   // 0169
  kMsgBrowserRunsLead = 40,   // 0170, ends with a double quote
  kMsgBrowserRunsRefused = 41,  // 0171, starts with one
  kMsgBrowserRunsAsk = 42,    // 0172, starts with one
  kMsgShortcutMadeLead = 43,  // 0173, ends with a double quote
  kMsgShortcutMadeTail = 44,  // 0174, starts with one
  kMsgCannotRenameOpera = 45,  // 0175
  kMsgRenameFailed = 46,      // 0176, the failed step follows after a blank
  kMsgRenameStepFolder = 47,  // 0177 to 0183: the steps of renaming
  kMsgRenameStepFiles = 48,
  kMsgRenameStepSettings = 49,
  kMsgRenameStepButtonFile = 50,
  kMsgRenameStepButtonList = 51,
  kMsgRenameStepRegistry = 52,
  kMsgRenameStepShortcut = 53,
  kMsgRenamePutBack = 54,     // 0184
  kMsgRenameNotPutBack = 55,  // 0185, the steps follow after a blank
  kMsgRenamedLead = 56,       // 0186, ends with a double quote: the new name follows
  kMsgRenamedTail = 57,       // 0187, starts with one
  kMsgNewNameTaken = 58,      // 0188, a path follows after a blank
  kMsgDeletedToBin = 59,      // 0189, in place of 0141
  kMsgDeletedAlong = 60,      // 0190, the files follow, one a line
  kMsgDeletedLeft = 61,       // 0191, the files follow, one a line
  kMsgShortcutOfNewName = 62, // 0192
  kMsgRenameStepOthers = 63, // 0193
  kMsgSharedLead = 64,      // 0194
  kMsgSharedTail = 65,      // 0195
  kMsgSharedAsk = 66,       // 0196
  kMsgHandedOver = 67,      // 0197
  kMsgHandOverFailed = 68,  // 0198
  // 0230 to 0232: the notes beside the update dialog's entries that it leaves unticked.
  kMsgUpdateNoteRegistered = 100,   // 0230
  kMsgUpdateNoteNotAProfile = 101,  // 0231
  kMsgUpdateNoteNameRefused = 102,  // 0232
  kMsgNameTakenTail = 110,    // 0240, follows the name after kMsgNameTakenLead
  kMsgTitleWarning = 111,     // 0241 to 0244: the titles of the message boxes
  kMsgTitleError = 112,
  kMsgTitleInformation = 113,
  kMsgTitleConfirm = 114,
  kMsgShortcutTakenLead = 115,  // 0245, ends with a double quote
  kMsgShortcutTakenTail = 116,  // 0246, starts with one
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

// A message made of two halves with a profile name between them, nothing added: the first half
// ends with a double quote and the second starts with one, so the name stands in quotes.
std::wstring JoinMessage(const std::vector<std::wstring>& messages, size_t lead, const std::wstring& name,
                         size_t tail);

}  // namespace kestrune::lang
