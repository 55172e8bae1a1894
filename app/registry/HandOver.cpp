/*
 * Works out what must leave a profile's folder before it is deleted, and turns that into steps for
 * the file layer. PlanHandOver changes nothing on disk: it groups the references by the first part
 * of their path inside the folder, picks a destination for each such item and computes the new
 * values. HandOverSteps and DeletionSteps then put the moves, the rewritten settings files, the
 * registry and the recycling in order. Edits refer to uses by index, so the same list of uses, in
 * the same order, must serve throughout.
 */
#include "registry/HandOver.h"

#include "platform/LetterCase.h"
#include "registry/RunningProfiles.h"

namespace kestrune::registry {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The first part of a place's rest as the disk names it, and where that part ends in the rest.
std::wstring FirstPart(const PlaceInside& place, const std::wstring& folder, size_t& end) {
  const std::wstring& rest = place.rest;
  size_t begin = 0;
  while (begin < rest.size() && IsSeparator(rest[begin])) ++begin;
  // `end` counts in the rest as written, not in the name returned. For "\mail\inbox" it is 5, so
  // the caller can append "\inbox" unchanged. An empty result means that the value names the
  // folder itself.
  end = begin;
  while (end < rest.size() && !IsSeparator(rest[end])) ++end;
  if (begin == end) return L"";
  PlaceInside part = place;
  part.rest = rest.substr(0, end);
  const std::wstring path = PathOf(part, folder);
  const size_t slash = path.find_last_of(L'\\');
  return path.substr(slash + 1);
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  std::wstring f = folder;
  while (!f.empty() && IsSeparator(f.back())) f.pop_back();
  return f + L"\\" + name;
}

}  // namespace

HandOverPlan PlanHandOver(const std::wstring& folder, const std::wstring& deletedName, const std::vector<ProfileUse>& uses,
                          const std::wstring& base, const std::function<bool(const std::wstring&)>& exists) {
  HandOverPlan plan;
  std::vector<std::wstring> keys;   // folded names of the items, as plan.items
  std::vector<std::wstring> taken;  // folded paths the items go to
  auto free = [&](const std::wstring& path) {
    // Nothing has moved yet, so `exists` cannot know of destinations planned earlier; `taken`
    // covers those.
    for (const std::wstring& t : taken)
      if (t == fold::FileName(path)) return false;
    return !exists(path);
  };
  for (size_t u = 0; u < uses.size(); ++u) {
    const ProfileUse& use = uses[u];
    for (const Reference& ref : use.refs) {
      size_t end = 0;
      const std::wstring part = FirstPart(ref.place, folder, end);
      if (part.empty()) {
        plan.edits.push_back({u, ref.entry.at, MovedValue(ref.place, use.folder, base)});
        continue;
      }
      size_t i = 0;
      while (i < keys.size() && keys[i] != fold::FileName(part)) ++i;
      if (i == keys.size()) {
        // With "Work" deleted, "notes.txt" is tried as itself, then as "notes (Work).txt", then
        // "notes (Work 2).txt". A name whose only dot comes first, such as ".cfg", counts as all
        // stem.
        const size_t dot = part.find_last_of(L'.');
        const std::wstring stem = dot == std::wstring::npos || dot == 0 ? part : part.substr(0, dot);
        const std::wstring ext = stem.size() == part.size() ? L"" : part.substr(dot);
        std::wstring to = Join(use.folder, part);
        for (int n = 1; !free(to); ++n)
          to = Join(use.folder, stem + L" (" + deletedName + (n > 1 ? L" " + std::to_wstring(n) : L"") + L")" + ext);
        taken.push_back(fold::FileName(to));
        // Pushed together with the item, because an index found in `keys` is used in plan.items.
        keys.push_back(fold::FileName(part));
        plan.items.push_back({Join(folder, part), to, use.name, {}});
      }
      HandOverItem& item = plan.items[i];
      bool listed = false;
      for (const std::wstring& user : item.users) listed = listed || user == use.name;
      if (!listed) item.users.push_back(use.name);
      // The value names the item under its new name, the rest after it as it was written.
      PlaceInside moved = ref.place;
      const std::wstring newName = item.to.substr(item.to.find_last_of(L'\\') + 1);
      moved.rest = (moved.form == PlaceInside::Form::Url ? L"/" + UrlEscaped(newName) : L"\\" + newName) + ref.place.rest.substr(end);
      // Taken from the item, not from the current use: a second profile's value must point into
      // the first one's folder, where the item went.
      const std::wstring receiverFolder = item.to.substr(0, item.to.find_last_of(L'\\'));
      plan.edits.push_back({u, ref.entry.at, MovedValue(moved, receiverFolder, base)});
    }
  }
  return plan;
}

files::Plan HandOverSteps(const HandOverPlan& plan, const std::vector<bool>& present, const std::vector<ProfileUse>& uses,
                          const std::vector<std::optional<std::string>>& edited) {
  files::Plan steps;
  steps.onFailure = files::OnFailure::PutBack;
  // Items without a flag in `present` are not moved, and uses without bytes in `edited` are not
  // written.
  for (size_t i = 0; i < plan.items.size(); ++i)
    if (i < present.size() && present[i]) steps.Move(plan.items[i].from, plan.items[i].from, plan.items[i].to);
  for (size_t u = 0; u < uses.size() && u < edited.size(); ++u)
    if (edited[u]) steps.Replace(uses[u].file, uses[u].file, *edited[u]);
  return steps;
}

files::Plan DeletionSteps(files::Plan handOver, const std::wstring& registryPath,
                          std::optional<std::string> registryBytes, const std::wstring& folder) {
  files::Plan plan = std::move(handOver);
  plan.onFailure = files::OnFailure::PutBack;
  // Without bytes the registry file is left out of the plan.
  if (registryBytes) plan.Replace(registryPath, registryPath, std::move(*registryBytes));
  plan.Recycle(folder, folder);
  return plan;
}

}  // namespace kestrune::registry
