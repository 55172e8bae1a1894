#pragma once
// Message boxes, the system dialogs and the shell services the windows use, behind one interface
// so that a test can answer them and record what was shown.

#include <windows.h>

#include <string>
#include <utility>

namespace kestrune::ui {

enum class MsgKind { Warning, Error, Information, Confirm, AppError };
// YesNoDefaultNo: Yes and No with No as the answer Enter gives.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };

// A font as the font dialog and the interface font see it.
struct FontChoice {
  std::wstring face;
  int size = 8;              // points
  unsigned char charset = 1;
  bool bold = false, italic = false;
  bool operator==(const FontChoice& o) const {
    return face == o.face && size == o.size && charset == o.charset && bold == o.bold && italic == o.italic;
  }
};

// The titles of the four kinds of message box, as the language file gives them.
struct MessageTitles {
  std::wstring warning = L"Warning", error = L"Error", information = L"Information", confirm = L"Confirm";
};

class Services {
 public:
  virtual ~Services() = default;
  // Set by the main window whenever it loads its texts.
  void SetTitles(MessageTitles titles) { titles_ = std::move(titles); }
  // The title a box of `kind` shows; the default error handler's box keeps the program's title.
  std::wstring Title(MsgKind kind) const;
  // Returns IDOK, IDCANCEL, IDYES or IDNO.
  virtual int Message(HWND owner, const std::wstring& text, MsgKind kind, MsgButtons buttons) = 0;
  // False when the user cancels; `font` holds the choice otherwise.
  virtual bool PickFont(HWND owner, FontChoice& font, int minSize, int maxSize) = 0;
  // Opens a web or "mailto:" address with the shell's default action.
  virtual void OpenAddress(HWND owner, const std::wstring& address) = 0;
  // The colour dialog, opened on `colour` (0x00BBGGRR). False when the user cancels, and `colour`
  // is then left as it was; otherwise it holds the choice.
  virtual bool PickColor(HWND owner, COLORREF& colour) = 0;
  // The folder browser, starting in `folder` when that folder exists. False when the user cancels;
  // otherwise `folder` holds the full path chosen.
  virtual bool PickFolder(HWND owner, std::wstring& folder) = 0;
  // The file-open dialog on all files, starting in the folder of `file` when it exists. False when
  // the user cancels; otherwise `file` holds the full path chosen.
  virtual bool PickFile(HWND owner, std::wstring& file) = 0;
  // The system's dialog to save (`save`) or open a zip archive, offering `filter` (the archives'
  // description, "Zip archives (*.zip)") and all files, starting at `file`: a folder, or a full
  // path (its folder, with its name filled in). False when the user cancels; otherwise `file` holds the path chosen
  // (a saved archive's name gets ".zip" when it has no extension).
  virtual bool PickArchive(HWND owner, std::wstring& file, bool save, const std::wstring& filter) = 0;
  // Starts `program` with `arguments` as administrator (the system asks the user) and waits for it
  // to end. True with its exit code in `exitCode`; false when it did not start, with the system's
  // code of why in `exitCode` (ERROR_CANCELLED when the user refused).
  virtual bool RunElevated(HWND owner, const std::wstring& program, const std::wstring& arguments,
                           unsigned long& exitCode) = 0;
  // Opens `folder` in the system's file manager with `file` (a full path inside it) selected, or
  // nothing selected when `file` is empty. The shell's result (S_OK when it was shown).
  virtual HRESULT ShowInFolder(HWND owner, const std::wstring& folder, const std::wstring& file) = 0;

 private:
  MessageTitles titles_;
};

// The real boxes and dialogs of the system.
Services& SystemServices();

// Title of the program's own windows and of the default error handler's box.
inline constexpr const wchar_t* kAppTitle = L"Kestrune";

}  // namespace kestrune::ui
