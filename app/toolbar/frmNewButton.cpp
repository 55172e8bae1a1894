#include "toolbar/frmNewButton.h"

#include "frmProfile.h"

namespace kestrune {

namespace {

const ui::FormLayout& Layout() {
  static const ui::FormLayout layout{L"frmNewButton", 300, 260, ui::kFixedDialog,
                                 {{ui::Kind::Button, L"btnCancel", nullptr, 217, 227, 75, 25, L"Cancel"}},
                                 {},
                                 true};
  return layout;
}

}  // namespace

TfrmNewButton::TfrmNewButton(TfrmProfile& main) : ui::Form(main.services()), main_(main) {
  Create(Layout(), main.hwnd(), false);
  (*this)[L"btnCancel"].OnClick = [this] { SetModalResult(IDCANCEL); };
}

void TfrmNewButton::OnShow() {
  SetFont(main_.Font());
  SetCaption(main_.newButtonTitle);
  (*this)[L"btnCancel"].SetCaption(main_.cancelCaption);
}

}  // namespace kestrune
