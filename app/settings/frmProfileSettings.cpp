// The Customize Opera tab, and ComboChanger, which loads both editing tabs.
#include "frmProfile.h"
#include "platform/Desktop.h"

namespace kestrune {

using ui::Kind;

std::vector<ui::ControlLayout> CustomPageLayout() {
  return {
      {Kind::Label, L"Label4", L"tabCustom", 8, 8, 240, 16, L"Profile Name"},
      {Kind::Label, L"Label1", L"tabCustom", 268, 8, 230, 16, L"Windows Caption"},
      {Kind::Edit, L"EditTitle", L"tabCustom", 268, 24, 230, 21},
      {Kind::Button, L"btnOKEdit", L"tabCustom", 260, 270, 75, 25, L"OK"},
      {Kind::Button, L"btnApplyEdit", L"tabCustom", 342, 270, 75, 25, L"Apply"},
      {Kind::Button, L"btnExit2", L"tabCustom", 424, 270, 75, 25, L"&Exit"},
  };
}

void TfrmProfile::WireCustomTab() {}

// An error in the first half (a number that does not convert) stops the load before the second.
void TfrmProfile::ComboChanger() {
  LoadCustomTab();
  LoadButtonsTab();
}

void TfrmProfile::LoadCustomTab() {
  const std::wstring name = ComboName().Text();
  std::wstring candidate = name != L"Opera" ? installDir + L"Profiles/" + name + L"/Opera6.ini" : mainIniPath;
  if (!desktop::FileExists(candidate)) candidate = installDir + L"Profiles/" + name + L"/Opera.ini";
  profileIniPath = candidate;
  if (!desktop::FileExists(profileIniPath)) return;
  IniScope ini(profileIni, profileIniPath);
  buttonDir = ini->ReadString(L"User Prefs", L"Button Directory", L"");
  buttonSet = ini->ReadString(L"User Prefs", L"Button Set", L"");
  buttonFilePath = buttonDir + L"\\" + buttonSet;
}

}  // namespace kestrune
