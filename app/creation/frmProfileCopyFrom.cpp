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

std::optional<TfrmProfile::ProfilePlace> TfrmProfile::CopyFromProfile() {
  if (!Has(L"ComboCopyFrom")) return std::nullopt;
  const std::wstring name = Get<ui::ComboBox>(L"ComboCopyFrom").Text();
  if (name.empty() || name == registry::kDefaultInstallName) return std::nullopt;
  ProfilePlace place = PlaceOf(name);
  // Its data must be there to be copied: nothing is made from a profile whose files are gone.
  if (!desktop::FileExists(place.settingsFile)) throw Error(L"Cannot open file " + place.settingsFile);
  return place;
}

void TfrmProfile::FollowCopiedProfile(const std::wstring& settingsFile, const std::wstring& fromDir,
                                      const std::wstring& toDir, const std::wstring& browserDir,
                                      const std::vector<std::pair<std::wstring, std::wstring>>& written) {
  ini::Document doc = LoadDocument(settingsFile);
  std::vector<registry::Reference> refs;
  for (registry::Reference& ref : registry::ReferencesInto(doc, fromDir, browserDir, desktop::LongPath))
    if (std::none_of(written.begin(), written.end(), [&](const auto& w) {
          return fold::SameName(w.first, ref.entry.section, AnsiCharset()) && fold::SameName(w.second, ref.entry.key, AnsiCharset());
        }))
      refs.push_back(std::move(ref));
  if (refs.empty()) return;
  for (const registry::Reference& ref : refs) {
    const std::wstring from = registry::PathOf(ref.place, fromDir), to = registry::PathOf(ref.place, toDir);
    if (to.size() <= toDir.size() || desktop::FileExists(to) || desktop::FolderExists(to)) continue;
    const bool folder = desktop::FolderExists(from);
    if (!folder && !desktop::FileExists(from)) continue;
    // The folders on the way, one level each.
    for (size_t at = to.find(L'\\', toDir.size() + 1); at != std::wstring::npos; at = to.find(L'\\', at + 1))
      files::MakeFolder(to.substr(0, at));
    // A folder starts empty (a cache above all); a file is copied as it is.
    if (folder)
      files::MakeFolder(to);
    else
      files::ByteCopy(from, to);
  }
  if (!registry::MoveReferences(doc, refs, toDir, browserDir)) throw UnableToWrite(settingsFile);
  files::ReplaceAtomically(settingsFile, doc.Pieces());
}

}  // namespace kestrune
