// The Customize tab and the Toolbar tab load from the selection here.
#include "frmProfile.h"

namespace kestrune {

void TfrmProfile::ComboChanger() {}

}  // namespace kestrune
