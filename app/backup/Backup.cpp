/*
 * Holds the rules of a backup archive as functions over values, with no disk access of their own.
 * For a backup, SharedPaths picks what lies outside the profile, EntryName names the entries and
 * DescriptionText records where all of it came from. For a restore, ReadDescription and
 * OnlyOurEntries decide whether the archive is accepted; then TopNames gives the names
 * RewriteSettings must avoid, and RewriteSettings fills the list of shared copies that
 * RestoredPath needs to place their entries. RestoreSteps turns the rewritten bytes into an
 * ordered plan. A Restoring carries the old and the new place through all the restore functions.
 */
#include "backup/Backup.h"

#include <algorithm>
#include <cstdio>

#include "platform/LetterCase.h"
#include "registry/ProfilePlace.h"
#include "registry/RunningProfiles.h"

namespace kestrune::backup {

namespace {

constexpr const wchar_t* kSection = L"Backup";
constexpr const wchar_t* kSharedSection = L"Shared";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The setting OwnCacheFolder reads; SharedPaths passes over it, so a cache in another profile or
// the install is not archived as shared.
constexpr const wchar_t* kCacheKey = L"Cache Directory4";

// One line of the description; values never hold a line break (paths and names cannot).
void Line(std::wstring& out, const std::wstring& key, const std::wstring& value) {
  out += key + L"=" + value + L"\r\n";
}

// A carriage return is cut at the end only: lines are split at the line feed, so that is where
// "\r\n" leaves it.
std::wstring Trimmed(std::wstring_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == L' ' || s[a] == L'\t')) ++a;
  while (b > a && (s[b - 1] == L' ' || s[b - 1] == L'\t' || s[b - 1] == L'\r')) --b;
  return std::wstring(s.substr(a, b - a));
}

// Compares byte for byte, case included. A text shorter than `head` gives a shorter piece and so
// false, with no range error.
bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The archived name of a file named after the profile ("Home.adr") under the new name.
std::optional<std::wstring> NamedAfter(const std::wstring& relative, const Restoring& r) {
  // With "Home" restored as "Work", "Home.adr" gives "Work.adr", while "Home.ini" gives nothing
  // and keeps its name.
  for (const wchar_t* ext : {L".adr", L".win"})
    if (fold::SameFileName(relative, r.from.name + ext)) return r.newName + ext;
  return std::nullopt;
}

}  // namespace

std::string DescriptionText(const Description& d) {
  std::wstring text = L"[" + std::wstring(kSection) + L"]\r\n";
  Line(text, L"Name", d.name);
  Line(text, L"Folder", d.folder);
  Line(text, L"Browser Folder", d.browserFolder);
  Line(text, L"Settings File", d.settingsFile);
  if (!d.buttonDir.empty()) Line(text, L"Button Directory", d.buttonDir);
  // Entry names are made by EntryName and so are UTF-8 already; the dereference here and the one
  // for the shared entries rely on it.
  if (!d.buttonFile.empty()) Line(text, L"Button File", *files::FromUtf8(d.buttonFile));
  Line(text, L"Date", d.date);
  Line(text, L"Version", d.version);
  if (!d.shared.empty()) {
    // Each entry with the place it is a copy of.
    text += L"\r\n[" + std::wstring(kSharedSection) + L"]\r\n";
    for (const SharedItem& item : d.shared) Line(text, *files::FromUtf8(item.entry), item.path);
  }
  return std::string(kBom) + files::ToUtf8(text);
}

// Reads line by line and judges at the end. Comments, lines without '=', unknown keys and foreign
// sections are passed over, and a key given twice keeps its last value.
std::optional<Description> ReadDescription(std::string_view text) {
  if (StartsWith(text, kBom)) text.remove_prefix(kBom.size());
  const std::optional<std::wstring> wide = files::FromUtf8(text);
  if (!wide) return std::nullopt;
  Description d;
  std::wstring section;
  bool ours = false;
  size_t at = 0;
  // The last line may lack a line feed: its end is then the text's size, and `at` goes one past
  // that, which ends the loop. An empty text takes one pass with an empty line.
  while (at <= wide->size()) {
    size_t end = wide->find(L'\n', at);
    if (end == std::wstring::npos) end = wide->size();
    const std::wstring line = Trimmed(std::wstring_view(*wide).substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == L';') continue;
    // One character cannot be both brackets, so the line has at least two here and size() - 2
    // cannot wrap below zero.
    if (line.front() == L'[' && line.back() == L']') {
      section = line.substr(1, line.size() - 2);
      ours = ours || fold::SameFileName(section, kSection);
      continue;
    }
    // The first '=' splits the line, so a value may hold more of them: "Folder=C:\a=b" gives the
    // value "C:\a=b".
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) continue;
    const std::wstring key = Trimmed(std::wstring_view(line).substr(0, eq)), value = Trimmed(std::wstring_view(line).substr(eq + 1));
    if (fold::SameFileName(section, kSharedSection)) {
      std::string entry = files::ToUtf8(key);
      // A bare "shared/" or an entry without its path is refused too, and one bad entry refuses
      // the whole description, as the restore would have no place for it.
      if (!StartsWith(entry, kSharedFolder) || entry.size() == kSharedFolder.size() || value.empty()) return std::nullopt;
      d.shared.push_back({std::move(entry), value});
      continue;
    }
    if (!fold::SameFileName(section, kSection)) continue;
    auto is = [&](const wchar_t* k) { return fold::SameFileName(key, k); };
    if (is(L"Name")) d.name = value;
    else if (is(L"Folder")) d.folder = value;
    else if (is(L"Browser Folder")) d.browserFolder = value;
    else if (is(L"Settings File")) d.settingsFile = value;
    else if (is(L"Button Directory")) d.buttonDir = value;
    else if (is(L"Button File")) d.buttonFile = files::ToUtf8(value);
    else if (is(L"Date")) d.date = value;
    else if (is(L"Version")) d.version = value;
  }
  // The settings file is one of the two names a profile's folder holds.
  const bool settings = fold::SameFileName(d.settingsFile, L"Opera6.ini") || fold::SameFileName(d.settingsFile, L"Opera.ini");
  // Date, version, button directory and shared entries may be missing; the fields tested here may
  // not, because the restore's rewriting starts from them.
  if (!ours || d.name.empty() || d.folder.empty() || d.browserFolder.empty() || !settings) return std::nullopt;
  // With a button file given, something must follow "buttons/", so that it names a file and not
  // the folder.
  if (!d.buttonFile.empty() && (!StartsWith(d.buttonFile, kButtonsFolder) || d.buttonFile.size() == kButtonsFolder.size()))
    return std::nullopt;
  return d;
}

// "Mail\inbox.mbs" below "profile/" gives "profile/Mail/inbox.mbs". The folder must bring its own
// trailing slash; an empty one leaves just the turned slashes.
std::string EntryName(std::string_view folder, const std::wstring& relative) {
  std::wstring name = relative;
  for (wchar_t& c : name)
    if (c == L'\\') c = L'/';
  return std::string(folder) + files::ToUtf8(name);
}

std::optional<std::wstring> OwnCacheFolder(const ini::Document& settings, const std::wstring& profileDir,
                                           const std::wstring& browserDir, const registry::LongPathOf& longPath) {
  const auto cache = registry::PointsInside(settings.Get(L"User Prefs", kCacheKey, L""), profileDir, browserDir, longPath);
  // An empty rest means the setting names the profile's folder itself. Taking that as the cache
  // would leave the whole profile out of the backup.
  if (!cache || cache->rest.empty()) return std::nullopt;
  return registry::PathOf(*cache, profileDir);
}

// Goes root by root, the browser folder first and then the other profiles, and asks the settings
// for references into each. The result's order follows from that.
std::vector<Shared> SharedPaths(const ini::Document& settings, const std::wstring& profileDir, const std::wstring& browserDir,
                                const std::vector<std::wstring>& otherProfileDirs, const std::wstring& buttonDir,
                                const std::function<PathKind(const std::wstring&)>& kind,
                                const registry::LongPathOf& longPath) {
  std::vector<std::wstring> roots = {browserDir};
  roots.insert(roots.end(), otherProfileDirs.begin(), otherProfileDirs.end());
  // The folders that are not shared things in themselves. A file or folder inside one still
  // counts; just a value naming the folder exactly is dropped.
  std::vector<std::wstring> everyones = roots;
  everyones.push_back(registry::ProfilesFolder(browserDir));
  if (!buttonDir.empty()) everyones.push_back(buttonDir);
  auto among = [&](const std::vector<std::wstring>& list, const std::wstring& path) {
    return std::any_of(list.begin(), list.end(), [&](const std::wstring& p) { return registry::SamePath(p, path, browserDir); });
  };
  std::vector<Shared> out;
  std::vector<std::wstring> seen;
  for (const std::wstring& root : roots) {
    for (const registry::Reference& ref : registry::ReferencesInto(settings, root, browserDir, longPath)) {
      if (fold::SameFileName(ref.entry.key, kCacheKey)) continue;
      const std::wstring path = registry::PathOf(ref.place, root);
      // A profile's folder can lie below the browser folder, so the same path can turn up under
      // two roots; `seen` keeps it from being archived twice.
      if (registry::PointsInside(path, profileDir, browserDir, longPath) || among(everyones, path) || among(seen, path)) continue;
      const PathKind what = kind(path);
      // A setting may name something long gone. It is left out, as there is nothing to copy.
      if (what == PathKind::None) continue;
      seen.push_back(path);
      out.push_back({path, what == PathKind::Folder});
    }
  }
  return out;
}

// Separators at the end go first, or the part after the last one would be empty. A path without
// any is returned whole, so "C:\" gives "C:".
std::wstring LastPart(const std::wstring& path) {
  std::wstring p = path;
  while (!p.empty() && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
  const size_t slash = p.find_last_of(L"\\/");
  return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

std::wstring DefaultArchiveName(const std::wstring& name, int year, int month, int day) {
  // The date takes ten characters and the terminator, within the sixteen given.
  wchar_t date[16];
  std::swprintf(date, 16, L"%04d-%02d-%02d", year, month, day);
  return name + L" " + date + L".zip";
}

// The base is the archived browser folder, since this rename runs first, on values still written
// for the old install.
registry::RenamePlan ProfileMove(const Restoring& r, const std::vector<std::wstring>& renamedFiles) {
  registry::RenamePlan plan;
  plan.oldName = r.from.name;
  plan.newName = r.newName;
  plan.oldDir = r.from.folder;
  plan.newDir = r.newDir;
  plan.buttonDir = r.from.buttonDir;
  plan.base = r.from.browserFolder;
  plan.renamedFiles = renamedFiles;
  return plan;
}

// Old and new name are the same here, so just the folder changes. The base is this install's
// browser folder, as ProfileMove has already run.
registry::RenamePlan BrowserMove(const Restoring& r) {
  registry::RenamePlan plan;
  plan.oldName = plan.newName = r.newName;
  plan.oldDir = r.from.browserFolder;
  plan.newDir = r.browserDir;
  plan.base = r.browserDir;
  return plan;
}

// Each entry must be the description, a bare layout folder, something below "profile/", the
// described button file or a described shared thing. A shared file must match by its full name; a
// shared folder covers what is below it.
bool OnlyOurEntries(const std::vector<zip::Entry>& entries, const Description& d) {
  for (const zip::Entry& e : entries) {
    if (e.name == kDescriptionEntry || (e.folder && (e.name == kProfileFolder || e.name == kButtonsFolder || e.name == kSharedFolder)))
      continue;
    if (StartsWith(e.name, kProfileFolder) && e.name.size() > kProfileFolder.size()) continue;
    if (!d.buttonFile.empty() && e.name == d.buttonFile) continue;
    bool shared = false;
    for (const SharedItem& item : d.shared)
      shared = shared || e.name == item.entry || (item.folder() && StartsWith(e.name, item.entry));
    if (!shared) return false;
  }
  return true;
}

std::vector<std::wstring> TopNames(const std::vector<zip::Entry>& entries, const Restoring& r) {
  std::vector<std::wstring> names;
  for (const zip::Entry& e : entries) {
    if (!StartsWith(e.name, kProfileFolder) || e.name.size() == kProfileFolder.size()) continue;
    // "profile/" is plain ASCII, so its byte count is also its length in the wide path:
    // "profile\Mail\inbox.mbs" gives "Mail" after the next cut.
    std::wstring top = e.path.substr(kProfileFolder.size());
    top = top.substr(0, top.find(L'\\'));
    // Counted under the name it will have after the restore, since that is the one a shared copy
    // could clash with.
    if (auto named = NamedAfter(top, r)) top = *named;
    if (std::none_of(names.begin(), names.end(), [&](const std::wstring& n) { return fold::SameFileName(n, top); }))
      names.push_back(top);
  }
  return names;
}

std::optional<std::wstring> RestoredPath(const zip::Entry& e, const Restoring& r, const RestoreWrites& writes) {
  if (StartsWith(e.name, kProfileFolder) && e.name.size() > kProfileFolder.size()) {
    // The entry's safe path less its "profile\".
    const std::wstring relative = e.path.substr(kProfileFolder.size());
    // The special names matter at the top of the folder only; a "button.dat" in a subfolder is
    // extracted like any other file.
    const bool top = relative.find(L'\\') == std::wstring::npos;
    if (top && !e.folder) {
      // Written from the rewritten bytes instead.
      if (fold::SameFileName(relative, L"Opera6.ini") || fold::SameFileName(relative, L"Opera.ini") ||
          fold::SameFileName(relative, L"button.dat"))
        return std::nullopt;
      if (auto named = NamedAfter(relative, r)) return named;
    }
    return relative;
  }
  for (const auto& [item, target] : writes.sharedCopies) {
    if (e.name == item->entry) return target;
    if (item->folder() && StartsWith(e.name, item->entry)) {
      // The entry's path below the folder's, counted in the path's own characters.
      const std::wstring folder = zip::SafeEntryPath(item->entry).value_or(L"");
      // For a folder path "shared\2\Mail" of 13 characters the cut at 14 turns
      // "shared\2\Mail\a\b.txt" into "a\b.txt". The min keeps substr in range when the entry is
      // the folder itself.
      return target + L"\\" + e.path.substr(std::min(e.path.size(), folder.size() + 1));
    }
  }
  // The description and the button file end here, as do the bare layout folders.
  return std::nullopt;
}

bool RewriteSettings(ini::Document& doc, const Restoring& r, const std::vector<std::wstring>& renamedFiles,
                     const std::function<bool(const std::wstring&)>& exists, const std::vector<std::wstring>& taken,
                     const registry::LongPathOf& longPath, std::vector<std::pair<const SharedItem*, std::wstring>>& copies) {
  // The profile's move must come before the browser's. A profile folder can lie below the browser
  // folder, and moving that first would turn its values into paths this rename no longer
  // recognises. On false the document may be half rewritten, so the caller must drop it.
  if (!registry::RenameSettings(doc, ProfileMove(r, renamedFiles), longPath)) return false;
  const registry::RenamePlan browser = BrowserMove(r);
  const bool sameBrowser = registry::SamePath(r.from.browserFolder, r.browserDir, r.browserDir);
  if (!sameBrowser && !registry::RenameSettings(doc, browser, longPath)) return false;
  // A shared thing that this install has at the same place is shared again; one that is missing
  // comes from the archive into the new folder, under its own name unless that is taken.
  for (const SharedItem& item : r.from.shared) {
    // Where the thing would be in this install: "C:\Opera\Styles\a.css" with the browser folder
    // moved to "D:\Opera" is looked for at "D:\Opera\Styles\a.css". Things outside the old browser
    // folder keep their path.
    std::wstring here = item.path;
    if (!sameBrowser)
      if (const auto place = registry::PointsInside(item.path, r.from.browserFolder, r.from.browserFolder, longPath))
        here = registry::PathOf(*place, r.browserDir);
    if (exists(here)) continue;
    // Searched by the new path, because the renames above have already changed the values.
    const std::vector<registry::Reference> refs = registry::ReferencesInto(doc, here, r.browserDir, longPath);
    if (refs.empty()) continue;  // named by none of this file's values
    // Matched by address, so `r` must stay alive and its shared list unchanged for as long as
    // `copies` is used.
    auto made = std::find_if(copies.begin(), copies.end(), [&](const auto& c) { return c.first == &item; });
    if (made == copies.end()) {
      auto clashes = [&](const std::wstring& name) {
        for (const auto& c : copies)
          if (fold::SameFileName(c.second, name)) return true;
        for (const std::wstring& t : taken)
          if (fold::SameFileName(t, name)) return true;
        return false;
      };
      std::wstring leaf = LastPart(item.path);
      // Each try starts from the plain name: with "Mail" taken it becomes "2 Mail", then "3 Mail",
      // not "3 2 Mail".
      for (int n = 2; clashes(leaf); ++n) leaf = std::to_wstring(n) + L" " + LastPart(item.path);
      made = copies.insert(copies.end(), {&item, leaf});
    }
    if (!registry::MoveReferences(doc, refs, r.newDir + L"\\" + made->second, r.browserDir)) return false;
  }
  return true;
}

bool RewriteButtonList(std::vector<std::wstring>& lines, const Restoring& r, const registry::LongPathOf& longPath) {
  bool changed = registry::RenameButtonList(lines, ProfileMove(r, {}), longPath);
  // In the second rename the call stands before `|| changed`; the other way round, a change
  // already made would skip it.
  if (!registry::SamePath(r.from.browserFolder, r.browserDir, r.browserDir))
    changed = registry::RenameButtonList(lines, BrowserMove(r), longPath) || changed;
  // The own button file's line names it where it goes now.
  if (!r.from.buttonDir.empty() && !r.buttonDir.empty()) {
    // After the renames the line has the new name but may still have the old button folder, so
    // that is the form to look for.
    const std::wstring moved = registry::OwnButtonFileIn(r.from.buttonDir, r.newName);
    for (size_t i = 1; i < lines.size(); ++i)
      if (registry::SamePath(lines[i], moved, r.from.buttonDir) && lines[i] != registry::OwnButtonFileIn(r.buttonDir, r.newName)) {
        lines[i] = registry::OwnButtonFileIn(r.buttonDir, r.newName);
        changed = true;
      }
  }
  return changed;
}


// The order counts: Profiles.ini comes after the profile's own files, so a profile is not listed
// before they are in place, and the shortcut comes last. `writes` must be set and live during the
// call.
files::Plan RestoreSteps(const RestoreRequest& q) {
  files::Plan plan;
  plan.onFailure = files::OnFailure::PutBack;
  for (const auto& [path, bytes] : q.writes->settings) plan.Replace(q.shown(path), path, bytes);
  if (q.writes->buttonList) plan.Replace(q.shown(q.writes->buttonList->first), q.writes->buttonList->first, q.writes->buttonList->second);
  if (q.writes->buttonFile) {
    // The folder has to come before the file that goes into it.
    if (q.makeButtonDir) plan.MakeFolder(q.shown(q.buttonDir), q.buttonDir);
    plan.Replace(q.shown(*q.writes->buttonFile), *q.writes->buttonFile, q.buttonBytes);
  }
  plan.Replace(q.shown(q.registry.first), q.registry.first, q.registry.second);
  if (q.shortcut) plan.Save(q.shown(q.shortcut->first), q.shortcut->first, q.shortcut->second);
  return plan;
}

}  // namespace kestrune::backup
