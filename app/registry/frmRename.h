#pragma once
// The rename dialog: one field for the profile's new name, OK and Cancel. Made for each rename.

#include <functional>
#include <optional>
#include <string>

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TfrmRename : public ui::Form {
 public:
  explicit TfrmRename(TfrmProfile& main);

  // Why a typed name cannot be taken (shown in a box over the dialog), or empty when it can.
  using Refusal = std::function<std::wstring(const std::wstring& typed)>;
  // Shows the dialog modally with `name` in the field, chosen; the field's text after an OK that
  // `refuse` lets through, nothing after Cancel (or Esc, or the close box). A refused name keeps
  // the dialog open with its text chosen again, so that the next keys replace it.
  std::optional<std::wstring> Execute(const std::wstring& name, Refusal refuse = {});

  // The title shown instead of the rename's (a restore asks for a name with this dialog too).
  void SetTitle(std::wstring title) { title_ = std::move(title); }

  void FormShow();
  void Button1Click();
  void Button2Click();

 protected:
  void OnShow() override { FormShow(); }

 private:
  TfrmProfile& main_;
  std::wstring name_;
  Refusal refuse_;
  std::wstring title_;
};

// The dialog's layout: client area 250 by 84, centred over the main window.
const ui::FormLayout& RenameFormLayout();

}  // namespace kestrune
