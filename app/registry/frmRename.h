#pragma once
// The rename dialog: one field for the profile's new name, OK and Cancel. Made for each rename.

#include <optional>
#include <string>

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TfrmRename : public ui::Form {
 public:
  explicit TfrmRename(TfrmProfile& main);

  // Shows the dialog modally with `name` in the field, chosen; the field's text after OK, nothing
  // after Cancel (or Esc, or the close box).
  std::optional<std::wstring> Execute(const std::wstring& name);

  void FormShow();
  void Button1Click();
  void Button2Click();

 protected:
  void OnShow() override { FormShow(); }

 private:
  TfrmProfile& main_;
  std::wstring name_;
};

// The dialog's layout: client area 250 by 84, centred over the main window.
const ui::FormLayout& RenameFormLayout();

}  // namespace kestrune
