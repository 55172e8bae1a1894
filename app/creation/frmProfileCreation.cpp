// New-profile creation: the Manage Profiles tab.
#include "frmProfile.h"

namespace kestrune {

using ui::Kind;

std::vector<ui::ControlLayout> ProfilesPageLayout() {
  return {
      {Kind::Label, L"LblNewPro", L"tabProfiles", 8, 8, 240, 16, L"New Profile Name"},
      {Kind::CheckBox, L"chkLink", L"tabProfiles", 8, 276, 16, 17},
      {Kind::Label, L"lblLink", L"tabProfiles", 28, 278, 200, 16, L"Desktop icon"},
      {Kind::Button, L"btnDelete", L"tabProfiles", 178, 270, 75, 25, L"&Delete"},
      {Kind::Button, L"btnOK", L"tabProfiles", 260, 270, 75, 25, L"OK"},
      {Kind::Button, L"btnApply", L"tabProfiles", 342, 270, 75, 25, L"Apply"},
      {Kind::Button, L"btnExit", L"tabProfiles", 424, 270, 75, 25, L"&Exit"},
  };
}

void TfrmProfile::WireCreation() {}

void TfrmProfile::btnApplyClick() {}

}  // namespace kestrune
