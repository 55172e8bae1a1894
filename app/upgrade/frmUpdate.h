#pragma once
// The update dialog: upgrades profiles made by earlier editions.

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TfrmUpdate : public ui::Form {
 public:
  explicit TfrmUpdate(TfrmProfile& main);

 protected:
  void OnShow() override;

 private:
  TfrmProfile& main_;
};

}  // namespace kestrune
