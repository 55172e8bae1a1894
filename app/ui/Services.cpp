#include "ui/Services.h"

#include <commdlg.h>
#include <shellapi.h>

namespace kestrune::ui {

namespace {

class RealServices final : public Services {
 public:
  int Message(HWND owner, const std::wstring& text, MsgKind kind, MsgButtons buttons) override {
    UINT flags = MB_APPLMODAL;
    const wchar_t* title = L"";
    switch (kind) {
      case MsgKind::Warning: flags |= MB_ICONWARNING; title = L"Warning"; break;
      case MsgKind::Error: flags |= MB_ICONERROR; title = L"Error"; break;
      case MsgKind::Information: flags |= MB_ICONINFORMATION; title = L"Information"; break;
      case MsgKind::Confirm: flags |= MB_ICONQUESTION; title = L"Confirm"; break;
      case MsgKind::AppError: flags |= MB_ICONERROR; title = kAppTitle; break;
    }
    switch (buttons) {
      case MsgButtons::Ok: flags |= MB_OK; break;
      case MsgButtons::OkCancel: flags |= MB_OKCANCEL; break;
      case MsgButtons::YesNo: flags |= MB_YESNO; break;
    }
    return MessageBoxW(owner, text.c_str(), title, flags);
  }

  bool PickFont(HWND owner, FontChoice& font, int minSize, int maxSize) override {
    LOGFONTW lf{};
    HDC dc = GetDC(owner);
    lf.lfHeight = -MulDiv(font.size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(owner, dc);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic;
    lf.lfCharSet = font.charset;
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
    font.size = (cf.iPointSize + 5) / 10;
    font.charset = lf.lfCharSet;
    font.bold = lf.lfWeight >= FW_BOLD;
    font.italic = lf.lfItalic != 0;
    return true;
  }

  void OpenAddress(HWND owner, const std::wstring& address) override {
    ShellExecuteW(owner, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

}  // namespace

Services& SystemServices() {
  static RealServices services;
  return services;
}

}  // namespace kestrune::ui
