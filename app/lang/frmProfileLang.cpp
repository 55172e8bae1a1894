// UI texts, the interface font and the hint switch of the main window.
#include "frmProfile.h"

namespace kestrune {

void TfrmProfile::GetLang() {}
void TfrmProfile::Bolden() {}
void TfrmProfile::Fonts1Click() {}
void TfrmProfile::HideHints1Click() {}
void TfrmProfile::ShowHints1Click() {}

}  // namespace kestrune
