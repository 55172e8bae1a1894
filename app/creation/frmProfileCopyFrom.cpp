// The Copy From selector of the first tab: which profile a new one takes its own settings and data from.
#include <algorithm>

#include "frmProfile.h"
#include "platform/CodePage.h"
#include "platform/Copy.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LetterCase.h"
#include "registry/Deletion.h"
#include "registry/References.h"
#include "registry/Registry.h"

namespace kestrune {

void TfrmProfile::FillCopyFrom() {
  if (!Has(L"ComboCopyFrom")) return;  // the page is made later, and filled then
  auto& combo = Get<ui::ComboBox>(L"ComboCopyFrom");
  const std::wstring chosen = combo.Text();
  // The selector's entries as the registry gave them, without asking the selector for each.
  std::vector<std::wstring> items;
  if (HasDefaultInstall()) items.push_back(registry::kDefaultInstallName);
  for (const std::wstring& name : selectorNames_)
    if (name != registry::kDefaultInstallName && !name.empty()) items.push_back(name);
  combo.SetItems(items);
  int index = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == chosen) index = static_cast<int>(i);
  if (!items.empty()) combo.SetItemIndex(index);
}

std::optional<TfrmProfile::ProfilePlace> TfrmProfile::CopyFromProfile(const std::wstring& name) {
  if (name.empty() || name == registry::kDefaultInstallName) return std::nullopt;
  ProfilePlace place = PlaceOf(name);
  // Its data must be there to be copied: nothing is made from a profile whose files are gone.
  if (!desktop::FileExists(place.settingsFile)) throw Error(L"Cannot open file " + place.settingsFile);
  return place;
}

}  // namespace kestrune
