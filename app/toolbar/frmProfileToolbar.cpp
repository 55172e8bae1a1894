// The Customize Toolbar tab.
#include "frmProfile.h"

namespace kestrune {

using ui::Kind;

std::vector<ui::ControlLayout> ButtonsPageLayout() {
  return {
      {Kind::Label, L"Label7", L"tabButtons", 8, 8, 240, 16, L"Profile Name"},
      {Kind::Label, L"lblFull", L"tabButtons", 8, 56, 240, 16, L"Full Button Set"},
      {Kind::Label, L"lblSimple", L"tabButtons", 260, 56, 240, 16, L"Simple Button Set"},
      {Kind::Button, L"btnApplyBtns", L"tabButtons", 342, 270, 75, 25, L"Apply"},
      {Kind::Button, L"btnExit3", L"tabButtons", 424, 270, 75, 25, L"&Exit"},
  };
}

void TfrmProfile::WireButtonsTab() {}

void TfrmProfile::LoadButtonsTab() {}

}  // namespace kestrune
