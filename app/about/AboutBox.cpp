/*
 * Shows the program's notice and version in a fixed dialog with two labels that act as links. The
 * constructor builds the controls from a static layout, wires their handlers and ends with
 * FormCreate, which takes font, captions and hint from the main form, so that form must hold its
 * texts before the box is made and must outlive it. Link colour follows the mouse: a move over a
 * label turns it to kHoverColor, a move over the background sets both back. ProgramVersion stands
 * apart from the form, and the backup code calls it too.
 */
#include "about/AboutBox.h"

#include <windows.h>
#include <winver.h>

#include <cstring>

#include "about/Contact.h"
#include "frmProfile.h"

namespace kestrune {

namespace {

const ui::FormLayout& Layout() {
  // The panel of the design is the box's own background. Creation order is the focus order.
  static const ui::FormLayout layout{
      L"AboutBox",
      322,
      286,
      ui::kFixedDialog,
      {
          {ui::Kind::Button, L"OKButton", nullptr, 123, 252, 75, 25, L"OK"},
          {ui::Kind::Memo, L"Memo1", nullptr, 8, 40, 305, 169, L"", ES_CENTER},
          {ui::Kind::Label, L"PageLabel", nullptr, 1, 8, 320, 33, L"", SS_CENTER},
          {ui::Kind::Label, L"MailLabel", nullptr, 0, 216, 321, 33, L"", SS_CENTER},
      },
      {},
      true};
  return layout;
}

}  // namespace

std::wstring ProgramVersion() {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));  // RT_VERSION
  if (!found) return {};
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
  const DWORD size = SizeofResource(self, found);
  // The fixed part stands on a 32-bit boundary after the block's key.
  for (DWORD at = 0; bytes && at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
    VS_FIXEDFILEINFO info;
    // Copied out rather than cast, so the bytes need no particular alignment.
    memcpy(&info, bytes + at, sizeof info);
    if (info.dwSignature != 0xFEEF04BD) continue;
    return L"Kestrune " + std::to_wstring(HIWORD(info.dwProductVersionMS)) + L"." +
           std::to_wstring(LOWORD(info.dwProductVersionMS)) + L"." + std::to_wstring(HIWORD(info.dwProductVersionLS)) +
           L"." + std::to_wstring(LOWORD(info.dwProductVersionLS));
  }
  return {};
}

namespace {

// The break goes before each line but the first, so the text has none at its end; no lines give an
// empty text.
std::wstring JoinLines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
  return text;
}

}  // namespace

TAboutBox::TAboutBox(TfrmProfile& main) : ui::Form(main.services()), main_(main) {
  Create(Layout(), main.hwnd(), false);
  SetShowHints(false);
  (*this)[L"MailLabel"].SetCaption(contact::kSupportEmail);
  ui::Control& ok = (*this)[L"OKButton"];
  ok.OnClick = [this] { SetModalResult(IDOK); };
  // One button is both default and cancel, so Enter and Esc close the box alike.
  SetDefaultButton(ok);
  SetCancelButton(ok);
  (*this)[L"PageLabel"].OnClick = [this] { PageLabelClick(); };
  (*this)[L"MailLabel"].OnClick = [this] { MailLabelClick(); };
  (*this)[L"PageLabel"].OnMouseMove = [this] { PageLabelMouseMove(); };
  (*this)[L"MailLabel"].OnMouseMove = [this] { MailLabelMouseMove(); };
  OnMouseMove = [this] { Panel1MouseMove(); };
  for (const wchar_t* link : {L"PageLabel", L"MailLabel"}) {
    (*this)[link].SetCursor(LoadCursorW(nullptr, IDC_HAND));
    // Reached by Tab after the memo, followed by Enter, with a focus cue around the text.
    SetCaptionLabel((*this)[link], (*this)[link]);
  }
  // Comes last, since it looks up the controls that Create made.
  FormCreate();
}

void TAboutBox::FormCreate() {
  SetFont(main_.Font());
  // A copy, taken after SetFont, so the links grow two sizes from the main form's font and the
  // box's own stays as it is.
  ui::FontChoice link = Font();
  link.bold = true;
  link.italic = false;
  link.size += 2;
  ui::Control& page = (*this)[L"PageLabel"];
  SetControlFont(page, link);
  page.SetCaption(main_.dialogTexts.homePageCaption);
  page.SetTextColor(kLinkColor);
  ui::Control& mail = (*this)[L"MailLabel"];
  SetControlFont(mail, link);
  mail.SetTextColor(kLinkColor);
  ui::Control& ok = (*this)[L"OKButton"];
  ok.SetCaption(main_[L"btnOK"].Caption());
  SetHint(ok, main_[L"btnOK"].Hint());
  SetCaption(main_.dialogTexts.aboutTitle);
  // The version below the notice, as the program's file carries it.
  const std::wstring version = ProgramVersion();
  (*this)[L"Memo1"].SetCaption(JoinLines(main_.aboutLines) + (version.empty() ? L"" : L"\r\n" + version));
}

void TAboutBox::PageLabelClick() { services().OpenAddress(hwnd(), contact::kHomePage); }

void TAboutBox::MailLabelClick() { services().OpenAddress(hwnd(), std::wstring(L"mailto:") + contact::kSupportEmail); }

void TAboutBox::PageLabelMouseMove() { (*this)[L"PageLabel"].SetTextColor(kHoverColor); }

void TAboutBox::MailLabelMouseMove() { (*this)[L"MailLabel"].SetTextColor(kHoverColor); }

// Nothing here reports the mouse leaving a label, so a move over the background has to undo the
// hover colour.
void TAboutBox::Panel1MouseMove() {
  (*this)[L"PageLabel"].SetTextColor(kLinkColor);
  (*this)[L"MailLabel"].SetTextColor(kLinkColor);
}

}  // namespace kestrune
