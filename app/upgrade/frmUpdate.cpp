#include "upgrade/frmUpdate.h"

#include "frmProfile.h"

namespace kestrune {

namespace {

const ui::FormLayout& Layout() {
  static const ui::FormLayout layout{L"frmUpdate", 400, 300, ui::kFixedDialog,
                                 {{ui::Kind::Button, L"btnCancel", nullptr, 317, 267, 75, 25, L"Cancel"}},
                                 {},
                                 true};
  return layout;
}

}  // namespace

TfrmUpdate::TfrmUpdate(TfrmProfile& main) : ui::Form(main.services()), main_(main) {
  Create(Layout(), main.hwnd(), false);
  (*this)[L"btnCancel"].OnClick = [this] { SetModalResult(IDCANCEL); };
}

void TfrmUpdate::OnShow() {
  SetFont(main_.Font());
  SetCaption(main_.updateTitle);
  (*this)[L"btnCancel"].SetCaption(main_.cancelCaption);
}

}  // namespace kestrune
