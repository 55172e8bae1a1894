/*
 * Asks for a name in a small modal dialog whose OK is judged by a callback from the caller.
 * Execute keeps the name and the callback and runs the dialog; FormShow fills in texts, font and
 * position as it appears. Button1Click passes the typed text to the callback, and an empty reason
 * ends the dialog, while any other is shown and leaves it open. Captions and font come from the
 * main window, which is held by reference and must outlive the dialog.
 */
#include "registry/frmRename.h"

#include "frmProfile.h"

namespace kestrune {

using ui::Kind;

const ui::FormLayout& RenameFormLayout() {
  static const ui::FormLayout layout{
      L"frmRename",
      250,
      84,
      ui::kFixedDialog,
      {
          // The label's marked letter, if a translation gives one, reaches the field after it.
          {Kind::Label, L"lblNewName", nullptr, 8, 8, 234, 16, L"New Name"},
          {Kind::Edit, L"EditNewName", nullptr, 8, 26, 234, 21},
          {Kind::Button, L"Button1", nullptr, 86, 55, 75, 25, L"OK", WS_GROUP},
          {Kind::Button, L"Button2", nullptr, 167, 55, 75, 25, L"&Cancel"},
      },
      {}};
  return layout;
}

TfrmRename::TfrmRename(TfrmProfile& main) : ui::Form(main.services()), main_(main) {
  Create(RenameFormLayout(), main.hwnd(), false);
  (*this)[L"Button1"].OnClick = [this] { Button1Click(); };
  (*this)[L"Button2"].OnClick = [this] { Button2Click(); };
  SetDefaultButton((*this)[L"Button1"]);
  SetCancelButton((*this)[L"Button2"]);
}

std::optional<std::wstring> TfrmRename::Execute(const std::wstring& name, Refusal refuse) {
  name_ = name;
  refuse_ = std::move(refuse);
  if (ShowModal() != IDOK) return std::nullopt;
  // The text goes back as typed. The old name unchanged can come back too, which RenameProfile
  // takes as nothing to do.
  return (*this)[L"EditNewName"].Caption();
}

void TfrmRename::FormShow() {
  // Read as the dialog appears, so SetTitle has to be called before Execute.
  SetCaption(title_.empty() ? main_.dialogTexts.renameTitle : title_);
  (*this)[L"lblNewName"].SetCaption(main_.dialogTexts.newNameCaption);
  (*this)[L"Button1"].SetCaption(main_[L"btnOK"].Caption());
  (*this)[L"Button2"].SetCaption(main_.dialogTexts.cancelCaption);
  SetHint((*this)[L"Button1"], main_.dialogTexts.acceptHint);
  SetHint((*this)[L"Button2"], main_.dialogTexts.rejectHint);
  SetFont(main_.Font());
  ui::Control& field = (*this)[L"EditNewName"];
  field.SetCaption(name_);

  // Centred over the main window.
  RECT owner, self;
  GetWindowRect(main_.hwnd(), &owner);
  GetWindowRect(hwnd(), &self);
  const int w = self.right - self.left, h = self.bottom - self.top;
  // Half the difference in size is added to the owner's corner: an owner from 100 to 900 and a
  // dialog 260 wide give 100 + (800 - 260) / 2 = 370. SWP_NOSIZE makes the two zeros for the size
  // ignored.
  SetWindowPos(hwnd(), nullptr, owner.left + (owner.right - owner.left - w) / 2,
               owner.top + (owner.bottom - owner.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(field.hwnd());
  SendMessageW(field.hwnd(), EM_SETSEL, 0, -1);
}

void TfrmRename::Button1Click() {
  ui::Control& field = (*this)[L"EditNewName"];
  // Without a callback any text is accepted, an empty one included.
  const std::wstring reason = refuse_ ? refuse_(field.Caption()) : std::wstring();
  if (reason.empty()) {
    SetModalResult(IDOK);
    return;
  }
  services().Message(hwnd(), reason, ui::MsgKind::Warning, ui::MsgButtons::Ok);
  SetFocus(field.hwnd());
  SendMessageW(field.hwnd(), EM_SETSEL, 0, -1);
}

void TfrmRename::Button2Click() { SetModalResult(IDCANCEL); }

}  // namespace kestrune
