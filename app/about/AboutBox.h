#pragma once
// The About box, made and destroyed at each opening.

#include "ui/Form.h"

namespace kestrune {

class TfrmProfile;

class TAboutBox : public ui::Form {
 public:
  explicit TAboutBox(TfrmProfile& main);

 private:
  TfrmProfile& main_;
};

}  // namespace kestrune
