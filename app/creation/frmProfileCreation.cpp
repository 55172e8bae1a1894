// New-profile creation from the first tab.
#include "frmProfile.h"

namespace kestrune {

void TfrmProfile::btnApplyClick() {}

}  // namespace kestrune
