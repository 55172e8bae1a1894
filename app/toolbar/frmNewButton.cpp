/*
 * Lays out and runs a modal dialog that hands its result over through two fields of the main
 * window instead of a return value. Showing the dialog refills the names, texts and font from the
 * main window and presets the radio buttons from activeToolbar. Closing it writes that field back:
 * 1 for Full, 2 for Simple, 0 for no choice, so a caller has to test it before using
 * newButtonName.
 */
#include "toolbar/frmNewButton.h"

#include "frmProfile.h"

namespace kestrune {

using ui::Kind;

const ui::FormLayout& NewButtonFormLayout() {
  static const ui::FormLayout layout{
      L"frmNewButton",
      165,
      114,
      WS_POPUP | WS_CAPTION | DS_MODALFRAME,
      {
          {Kind::Combo, L"CmboButton", nullptr, 8, 8, 149, 21},
          {Kind::Radio, L"radFull", nullptr, 12, 40, 16, 17, L"", WS_GROUP},
          {Kind::Label, L"lblFull", nullptr, 32, 41, 125, 16, L"Add to Full"},
          {Kind::Radio, L"radSimple", nullptr, 12, 62, 16, 17},
          {Kind::Label, L"lblSimple", nullptr, 32, 63, 125, 16, L"Add To Simple"},
          {Kind::Button, L"Button1", nullptr, 4, 85, 75, 25, L"OK", WS_GROUP},
          {Kind::Button, L"Button2", nullptr, 86, 85, 75, 25, L"&Cancel"},
      },
      {},
      true};
  return layout;
}

TfrmNewButton::TfrmNewButton(TfrmProfile& main) : ui::Form(main.services()), main_(main) {
  Create(NewButtonFormLayout(), main.hwnd(), false);
  (*this)[L"Button1"].OnClick = [this] { Button1Click(); };
  (*this)[L"Button2"].OnClick = [this] { Button2Click(); };
  // Enter confirms and Esc cancels, as in any dialog.
  SetDefaultButton((*this)[L"Button1"]);
  SetCancelButton((*this)[L"Button2"]);
}

void TfrmNewButton::Execute() {
  // Covers the closings that do not run Button2Click; without it the value from before the dialog
  // would look like a choice.
  if (ShowModal() != IDOK) main_.buttons.activeToolbar = 0;
}

void TfrmNewButton::FormShow() {
  ui::ComboBox& combo = CmboButton();
  combo.Clear();
  for (const std::wstring& name : main_.buttonNames) combo.Add(name);
  combo.SetText(main_.buttonNames.empty() ? std::wstring() : main_.buttonNames.front());
  (*this)[L"Button1"].SetCaption(main_[L"btnOK"].Caption());
  (*this)[L"Button2"].SetCaption(main_.dialogTexts.cancelCaption);
  SetHint((*this)[L"Button1"], main_.dialogTexts.acceptHint);
  SetHint((*this)[L"Button2"], main_.dialogTexts.rejectHint);
  SetCaption(main_.dialogTexts.newButtonTitle);
  (*this)[L"lblFull"].SetCaption(main_.dialogTexts.addToFullCaption);
  (*this)[L"lblSimple"].SetCaption(main_.dialogTexts.addToSimpleCaption);
  SetFont(main_.Font());
  FitWidthToCaption();
  // Any value but 1, including the 0 left by a cancel, preselects Simple.
  const bool full = main_.buttons.activeToolbar == 1;
  // Both are set, since checking one radio button by message does not uncheck the other.
  radFull().SetChecked(full);
  radSimple().SetChecked(!full);

  SetFocus(combo.hwnd());
}

void TfrmNewButton::Button1Click() {
  main_.buttons.activeToolbar = radFull().Checked() ? 1 : 2;
  main_.buttons.newButtonName = CmboButton().Text();
  SetModalResult(IDOK);
}

void TfrmNewButton::Button2Click() {
  main_.buttons.activeToolbar = 0;
  SetModalResult(IDCANCEL);
}

}  // namespace kestrune
