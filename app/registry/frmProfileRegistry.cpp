// The profile selector and the registry in Profiles.ini.
#include "frmProfile.h"

namespace kestrune {

void TfrmProfile::AddToCombo() {}

}  // namespace kestrune
