#pragma once
// The update dialog: completes the settings files of profiles made by earlier editions or under an
// earlier browser version and enters them in the profile registry.

#include <string>

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TfrmUpdate : public ui::Form {
 public:
  explicit TfrmUpdate(TfrmProfile& main);

  // Shows the dialog modally; FormClose runs however it ends.
  int ShowModal();

  void FormShow();
  void btnUpdateClick();
  void btnCancelClick();
  void FormClose();
  // Upgrades one profile folder; true on success.
  bool CopyEssential(const std::wstring& name);
  // Enters the profile in Profiles.ini unless it is listed already; always true.
  bool UpDateProIni(const std::wstring& browserDir, const std::wstring& profileDir, const std::wstring& name);
  // True when `name` equals one of the main window's selector entries exactly.
  bool checkthisitem(const std::wstring& name) const;

  ui::CheckList& Memo1() const { return Get<ui::CheckList>(L"Memo1"); }

 protected:
  void OnShow() override { FormShow(); }

 private:
  void FitButtons();

  TfrmProfile& main_;
};

// The dialog's layout.
const ui::FormLayout& UpdateFormLayout();

}  // namespace kestrune
