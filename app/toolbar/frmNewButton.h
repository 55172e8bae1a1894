#pragma once
// The new-button dialog: the user picks or types a button name and chooses the set it goes into.
// The choice goes back through the main window's buttons.activeToolbar and buttons.newButtonName.

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TfrmNewButton : public ui::Form {
 public:
  explicit TfrmNewButton(TfrmProfile& main);

  // Shows the dialog modally until OK or Cancel. Closing it any other way (Esc) counts as Cancel.
  void Execute();

  void FormShow();
  void Button1Click();
  void Button2Click();

  ui::ComboBox& CmboButton() const { return Get<ui::ComboBox>(L"CmboButton"); }
  ui::CheckBox& radFull() const { return Get<ui::CheckBox>(L"radFull"); }
  ui::CheckBox& radSimple() const { return Get<ui::CheckBox>(L"radSimple"); }

 protected:
  void OnShow() override { FormShow(); }

 private:
  TfrmProfile& main_;
};

// The dialog's layout: client area 165 by 114, no border icons, centred over the main window.
const ui::FormLayout& NewButtonFormLayout();

}  // namespace kestrune
