// Backing up and restoring a profile, until the window has them.
#include "frmProfile.h"

namespace kestrune {

void TfrmProfile::BackUpProfile(const std::wstring&, const std::wstring&, bool) {
  services().Message(hwnd(), Message(lang::Msg::BackupNotBuilt), ui::MsgKind::Error, ui::MsgButtons::Ok);
}

void TfrmProfile::RestoreProfile(const std::wstring&, const std::wstring&, bool) {
  services().Message(hwnd(), Message(lang::Msg::BackupNotBuilt), ui::MsgKind::Error, ui::MsgButtons::Ok);
}

}  // namespace kestrune
