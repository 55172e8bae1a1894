/*
 * Carries a profile's new name and folder through everything that mentions the old ones. The
 * settings, button list and registry functions edit documents or lines in memory and report
 * whether that worked or changed anything. RenameSteps then takes finished bytes, paths and
 * shortcuts and lines them up as one files::Plan. A failed edit does not undo the ones before it,
 * so a document may be partly changed when its function returns false.
 */
#include "registry/Rename.h"

#include "platform/LetterCase.h"
#include "registry/RunningProfiles.h"

namespace kestrune::registry {

namespace {

// Looser than the registry's reader: "Num03" and numbers beyond the count pass too, so a name
// stored there is renamed as well.
bool Numbered(const std::wstring& key) {
  return key.size() > 3 && fold::SameFileName(key.substr(0, 3), L"Num") &&
         key.find_first_not_of(L"0123456789", 3) == std::wstring::npos;
}

}  // namespace


namespace {

// A value into the old folder, moved into the new one; one that names a file renamed with the
// profile names it by its new name.
std::wstring Moved(PlaceInside place, const RenamePlan& plan) {
  const std::wstring path = PathOf(place, plan.oldDir);
  for (const std::wstring& ext : plan.renamedFiles)
    if (SamePath(path, plan.oldDir + L"\\" + plan.oldName + ext, plan.base)) {
      // With "Home" becoming "Work" and ext ".ini", the rest "\Home.ini" becomes "\Work.ini".
      // MovedValue escapes only the folder, so a URL's new name must be escaped here.
      const std::wstring name = plan.newName + ext;
      place.rest = place.form == PlaceInside::Form::Url ? L"/" + UrlEscaped(name) : L"\\" + name;
    }
  return MovedValue(place, plan.newDir, plan.base);
}

}  // namespace

bool RenameSettings(ini::Document& doc, const RenamePlan& plan, const LongPathOf& longPath) {
  bool unwritable = false;
  // The return value is no use here: it is false also when nothing points into the folder. Only
  // `unwritable` tells a failure.
  FollowFolder(doc, plan, longPath, unwritable);
  if (unwritable) return false;
  // As the browser reads them: the first of each.
  const auto set = doc.Find(L"User Prefs", L"Button Set");
  if (set && fold::SameFileName(*set, OwnButtonFile(plan.oldName)) &&
      doc.Set(L"User Prefs", L"Button Set", OwnButtonFile(plan.newName)) != ini::EditError::None)
    return false;
  const auto title = doc.Find(L"User Prefs", L"Title");
  // Only the exact title for the old name is replaced, "Opera - Home" by "Opera - Work"; any other
  // title stays.
  if (title && *title == L"Opera - " + plan.oldName &&
      doc.Set(L"User Prefs", L"Title", L"Opera - " + plan.newName) != ini::EditError::None)
    return false;
  return true;
}

bool FollowFolder(ini::Document& doc, const RenamePlan& plan, const LongPathOf& longPath, bool& unwritable) {
  const std::vector<Reference> refs = ReferencesInto(doc, plan.oldDir, plan.base, longPath);
  unwritable = false;
  for (const Reference& r : refs)
    if (doc.SetAt(r.entry.at, Moved(r.place, plan)) != ini::EditError::None) unwritable = true;
  return !refs.empty() && !unwritable;
}

bool RenameButtonList(std::vector<std::wstring>& lines, const RenamePlan& plan, const LongPathOf& longPath) {
  bool changed = false;
  const std::wstring oldFile = OwnButtonFileIn(plan.buttonDir, plan.oldName);
  // The first line is left as it is and never compared.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::wstring line = lines[i];
    if (const auto place = PointsInside(line, plan.oldDir, plan.base, longPath))
      line = MovedValue(*place, plan.newDir, plan.base);
    // Tested on the line as the folder move left it. An empty buttonDir turns this test off.
    if (!plan.buttonDir.empty() && SamePath(line, oldFile, plan.buttonDir))
      line = OwnButtonFileIn(plan.buttonDir, plan.newName);
    if (line != lines[i]) {
      lines[i] = line;
      changed = true;
    }
  }
  return changed;
}

bool RenameRegistryEntry(ini::Document& doc, const RenamePlan& plan) {
  if (!doc.HasSection(plan.oldName)) return false;
  for (const ini::Document::Entry& e : doc.Entries())
    if (fold::SameFileName(e.section, L"Profiles") && Numbered(e.key) && e.value == plan.oldName &&
        doc.SetAt(e.at, plan.newName) != ini::EditError::None)
      return false;
  // Must come before RenameSection, as it finds the section by its old name.
  if (doc.Set(plan.oldName, L"Profile Path", plan.newDir) != ini::EditError::None) return false;
  bool found = false;
  return doc.RenameSection(plan.oldName, plan.newName, found) == ini::EditError::None && found;
}

files::Plan RenameSteps(const RenamePlan& plan, const RenameWrites& writes, const RenameLabels& labels) {
  files::Plan steps;
  steps.onFailure = files::OnFailure::PutBack;
  // The folder moves first, so later steps must name files inside it by their path in newDir.
  steps.Move(labels.folder, plan.oldDir, plan.newDir);
  for (const auto& [from, to] : writes.namedFiles) steps.Move(labels.namedFiles, from, to);
  for (const auto& [path, bytes] : writes.ownSettings) steps.Replace(labels.settings, path, bytes);
  for (const auto& [path, bytes] : writes.otherSettings) steps.Replace(labels.otherSettings, path, bytes);
  if (writes.buttonFile) steps.Move(labels.buttonFile, writes.buttonFile->first, writes.buttonFile->second);
  if (writes.buttonList) steps.Replace(labels.buttonList, writes.buttonList->first, writes.buttonList->second);
  steps.Replace(labels.registry, writes.registry.first, writes.registry.second);
  for (const RenameWrites::Link& link : writes.shortcuts) {
    // A shortcut whose path stays the same is not moved but still saved, since its contents may
    // differ.
    if (link.to != link.from) steps.Move(labels.shortcuts, link.from, link.to);
    steps.Save(labels.shortcuts, link.to, link.shortcut);
  }
  return steps;
}

}  // namespace kestrune::registry
