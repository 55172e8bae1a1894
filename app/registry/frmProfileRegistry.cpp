// The profile selector and the registry in Profiles.ini.
#include "frmProfile.h"
#include "registry/Registry.h"

namespace kestrune {

void TfrmProfile::AddToCombo() {
  registryPath = installDir + L"Profiles.ini";
  ui::ComboBox& combo = ComboName();
  combo.Clear();
  combo.SetText(L"");
  std::vector<std::wstring> names;
  {
    IniScope registry(registryIni, registryPath);
    names = registry::ProfileNames(*registry, mainIniPath != L"Null");
  }
  for (const std::wstring& name : names) combo.Add(name);
  if (mainIniPath != L"Null") {
    combo.SetItemIndex(combo.Count() - 1);
    combo.SetText(registry::kDefaultInstallName);
  }
  ComboChanger();
}

// Profile deletion.
void TfrmProfile::WireDeletion() {}

}  // namespace kestrune
