#include "about/AboutBox.h"

#include "frmProfile.h"

namespace kestrune {

namespace {

const ui::FormSpec& Spec() {
  static const ui::FormSpec spec{L"AboutBox", 322, 286, ui::kFixedDialog,
                                 {{ui::Kind::Button, L"OKButton", nullptr, 123, 250, 75, 25, L"OK"}},
                                 {},
                                 true};
  return spec;
}

}  // namespace

TAboutBox::TAboutBox(TfrmProfile& main) : ui::Form(main.services()), main_(main) {
  Create(Spec(), main.hwnd(), false);
  SetFont(main_.Font());
  SetCaption(main_.aboutTitle);
  (*this)[L"OKButton"].OnClick = [this] { SetModalResult(IDOK); };
}

}  // namespace kestrune
