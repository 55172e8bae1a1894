#pragma once
// The new-button dialog: picks a button to add to a toolbar set.

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TfrmNewButton : public ui::Form {
 public:
  explicit TfrmNewButton(TfrmProfile& main);

 protected:
  void OnShow() override;

 private:
  TfrmProfile& main_;
};

}  // namespace kestrune
