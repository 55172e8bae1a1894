#include "ui/Services.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>

#include "platform/Com.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"

namespace kestrune::ui {

namespace {

using desktop::FolderExists;

// The item dialog in folder mode; nullopt when the system has none, so the caller falls back.
std::optional<bool> PickFolderItemDialog(HWND owner, std::wstring& folder) {
  com::Ptr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.p))))
    return std::nullopt;
  // The dialog's default options are read first so that the new flags add to them instead of
  // replacing them.
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  if (FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR)))
    return std::nullopt;
  // A start folder that is missing or cannot be parsed is no failure; the dialog then opens where
  // the system chooses.
  if (FolderExists(folder)) {
    com::Ptr<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&start.p))))
      dialog->SetFolder(start.p);
  }
  const HRESULT shown = dialog->Show(owner);
  // Cancelling is an answer, so it gives false and not nullopt; with nullopt the caller would open
  // the second dialog on a user who had just declined.
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return false;
  if (FAILED(shown)) return std::nullopt;
  com::Ptr<IShellItem> item;
  if (FAILED(dialog->GetResult(&item.p))) return false;
  PWSTR path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return false;
  folder = path;
  // The path was allocated for the caller, so it is freed here once `folder` holds its own copy.
  CoTaskMemFree(path);
  return true;
}

// The browser calls this back with the `lParam` of its BROWSEINFOW as the last argument. The
// selection can only be set once the dialog reports itself initialized; TRUE says that `start` is
// a path and not an item list.
int CALLBACK BrowseStart(HWND dialog, UINT msg, LPARAM, LPARAM start) {
  if (msg == BFFM_INITIALIZED && start) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

bool PickFolderBrowser(HWND owner, std::wstring& folder) {
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  bi.lpfn = BrowseStart;
  // The dialog keeps a bare pointer into this string, which therefore has to last until
  // SHBrowseForFolderW returns.
  const std::wstring start = folder;
  bi.lParam = FolderExists(start) ? reinterpret_cast<LPARAM>(start.c_str()) : 0;
  PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
  if (!pidl) return false;
  std::wstring path(32768, L'\0');
  const bool ok = SHGetPathFromIDListEx(pidl, &path[0], static_cast<DWORD>(path.size()), GPFIDL_DEFAULT) != FALSE;
  CoTaskMemFree(pidl);
  if (!ok) return false;
  // Cuts the string at the terminator; otherwise it would keep its full 32768 characters, trailing
  // nulls included.
  path.resize(wcslen(path.c_str()));
  folder = path;
  return true;
}

class RealServices final : public Services {
 public:
  int Message(HWND owner, const std::wstring& text, MsgKind kind, MsgButtons buttons) override {
    UINT flags = MB_APPLMODAL;
    switch (kind) {
      case MsgKind::Warning: flags |= MB_ICONWARNING; break;
      case MsgKind::Error: flags |= MB_ICONERROR; break;
      case MsgKind::Information: flags |= MB_ICONINFORMATION; break;
      case MsgKind::Confirm: flags |= MB_ICONQUESTION; break;
      case MsgKind::AppError: flags |= MB_ICONERROR; break;
    }
    switch (buttons) {
      case MsgButtons::Ok: flags |= MB_OK; break;
      case MsgButtons::OkCancel: flags |= MB_OKCANCEL; break;
      case MsgButtons::YesNo: flags |= MB_YESNO; break;
      case MsgButtons::YesNoDefaultNo: flags |= MB_YESNO | MB_DEFBUTTON2; break;
    }
    return MessageBoxW(owner, text.c_str(), Title(kind).c_str(), flags);
  }

  bool PickFont(HWND owner, FontChoice& font, int minSize, int maxSize) override {
    LOGFONTW lf{};
    HDC dc = GetDC(owner);
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 8 points give 8 * 96 / 72 = 10.67, rounded to -11.
    lf.lfHeight = -MulDiv(font.size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(owner, dc);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic;
    lf.lfCharSet = font.charset;
    // Copies at most 31 characters and the terminator, the room the structure has for a face name.
    lstrcpynW(lf.lfFaceName, font.face.c_str(), LF_FACESIZE);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    // Vertical ("@") faces lie on their side in a horizontal window.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST | CF_NOVERTFONTS;
    cf.nSizeMin = minSize;
    cf.nSizeMax = maxSize;
    if (!::ChooseFontW(&cf)) return false;
    font.face = lf.lfFaceName;
    // The dialog reports tenths of a point, rounded here to whole points: 82 becomes 8 and 85
    // becomes 9.
    font.size = (cf.iPointSize + 5) / 10;
    font.charset = lf.lfCharSet;
    // Weights heavier than bold count as bold too, while a semibold of 600 does not; the next time
    // the dialog opens it is given plain normal or bold.
    font.bold = lf.lfWeight >= FW_BOLD;
    font.italic = lf.lfItalic != 0;
    return true;
  }

  void OpenAddress(HWND owner, const std::wstring& address) override {
    ShellExecuteW(owner, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }

  HRESULT ShowInFolder(HWND, const std::wstring& folder, const std::wstring& file) override {
    com::Scope comScope;
    PIDLIST_ABSOLUTE folderItem = ILCreateFromPathW(folder.c_str());
    if (!folderItem) return E_INVALIDARG;
    PIDLIST_ABSOLUTE fileItem = file.empty() ? nullptr : ILCreateFromPathW(file.c_str());
    PCUITEMID_CHILD selected[] = {reinterpret_cast<PCUITEMID_CHILD>(fileItem)};
    // A file that has gone meanwhile still shows its folder.
    const HRESULT hr = SHOpenFolderAndSelectItems(folderItem, fileItem ? 1 : 0, fileItem ? selected : nullptr, 0);
    if (fileItem) ILFree(fileItem);
    ILFree(folderItem);
    return hr;
  }

  bool PickColor(HWND owner, COLORREF& colour) override {
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = colour;
    cc.lpCustColors = customColours_;  // kept for the run, as one dialog object would keep them
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
    if (!::ChooseColorW(&cc)) return false;
    // Clears the top byte, keeping the value in the 0x00BBGGRR form the interface promises.
    colour = cc.rgbResult & 0x00FFFFFF;
    return true;
  }

  bool PickFolder(HWND owner, std::wstring& folder) override {
    com::Scope comScope;
    // Tests whether there is an answer at all, not whether it is true: a cancelled item dialog
    // returns false from here.
    if (auto picked = PickFolderItemDialog(owner, folder)) return *picked;
    return PickFolderBrowser(owner, folder);
  }

  bool RunElevated(HWND owner, const std::wstring& program, const std::wstring& arguments,
                   unsigned long& exitCode) override {
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    sei.hwnd = owner;
    sei.lpVerb = L"runas";
    sei.lpFile = program.c_str();
    sei.lpParameters = arguments.c_str();
    sei.nShow = SW_HIDE;
    if (!ShellExecuteExW(&sei) || !sei.hProcess) {
      exitCode = GetLastError();
      if (sei.hProcess) CloseHandle(sei.hProcess);
      return false;
    }
    // The window stays drawn while the fix runs: its messages are handled, input waits.
    while (MsgWaitForMultipleObjects(1, &sei.hProcess, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) DispatchMessageW(&msg);
    }
    DWORD code = 0;
    GetExitCodeProcess(sei.hProcess, &code);
    CloseHandle(sei.hProcess);
    exitCode = code;
    return true;
  }

  bool PickArchive(HWND owner, std::wstring& file, bool save, const std::wstring& filter) override {
    std::wstring buffer(32768, L'\0');
    // A folder to start in, or a file's folder with its name filled in.
    const bool isFolder = FolderExists(file);
    const std::wstring folder = isFolder ? file : desktop::FolderOf(file);
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring name = isFolder || slash == std::wstring::npos ? std::wstring() : file.substr(slash + 1);
    lstrcpynW(&buffer[0], name.c_str(), static_cast<int>(buffer.size()));
    // The description and its pattern, then all files; pairs end with a NUL, the list with two.
    std::wstring filters = filter + L'\0' + L"*.zip" + L'\0' + L"*.*" + L'\0' + L"*.*" + L'\0';
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.c_str();
    ofn.lpstrFile = &buffer[0];
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = FolderExists(folder) ? folder.c_str() : nullptr;
    ofn.lpstrDefExt = L"zip";
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn))) return false;
    buffer.resize(wcslen(buffer.c_str()));
    file = buffer;
    return true;
  }
  bool PickFile(HWND owner, std::wstring& file) override {
    std::wstring buffer(32768, L'\0');
    std::wstring startFolder;
    // The file's own folder with the file chosen, else the folder the text names.
    if (desktop::FileExists(file)) {
      startFolder = desktop::FolderOf(file);
      lstrcpynW(&buffer[0], file.c_str(), static_cast<int>(buffer.size()));
    } else if (FolderExists(file)) {
      startFolder = file;
    } else if (FolderExists(desktop::FolderOf(file))) {
      startFolder = desktop::FolderOf(file);
    }
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = nullptr;  // every file is offered
    ofn.lpstrFile = &buffer[0];
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetOpenFileNameW(&ofn)) return false;
    buffer.resize(wcslen(buffer.c_str()));
    file = buffer;
    return true;
  }

 private:
  // ChooseColorW reads and writes exactly sixteen entries here, so the array must not shrink. They
  // start out black.
  COLORREF customColours_[16] = {};
};

}  // namespace

std::wstring Services::Title(MsgKind kind) const {
  switch (kind) {
    case MsgKind::Warning: return titles_.warning;
    case MsgKind::Error: return titles_.error;
    case MsgKind::Information: return titles_.information;
    case MsgKind::Confirm: return titles_.confirm;
    case MsgKind::AppError: break;
  }
  return kAppTitle;
}

Services& SystemServices() {
  // Built at the first call and kept until the program exits, which is what lets the custom
  // colours outlast a single dialog.
  static RealServices services;
  return services;
}

}  // namespace kestrune::ui
