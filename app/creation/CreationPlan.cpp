#include "creation/CreationPlan.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/LetterCase.h"
#include "platform/Lines.h"

namespace kestrune::creation {

void DraftSettings::Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  ini::RaiseEditError(doc_.Set(section, key, value), path_, value);
  written_.push_back({section, key});
}

namespace {

// What Copy All from a profile keeps pointing into that profile's folder follows into the new
// one: the values move, the files they name are copied and the folders made empty. Keys that
// creation wrote itself stay as chosen.
void FollowCopiedProfile(files::Plan& plan, DraftSettings& settings, const std::wstring& fromDir,
                         const std::wstring& toDir, const std::wstring& browserDir, const ini::Charset& charset,
                         const DiskFacts& facts) {
  std::vector<registry::Reference> refs;
  for (registry::Reference& ref : registry::ReferencesInto(settings.doc(), fromDir, browserDir, facts.longPath)) {
    const auto& written = settings.Written();
    if (std::none_of(written.begin(), written.end(), [&](const auto& w) {
          return fold::SameName(w.first, ref.entry.section, charset) && fold::SameName(w.second, ref.entry.key, charset);
        }))
      refs.push_back(std::move(ref));
  }
  if (refs.empty()) return;
  std::vector<std::wstring> made;  // each file or folder once
  for (const registry::Reference& ref : refs) {
    const std::wstring from = registry::PathOf(ref.place, fromDir), to = registry::PathOf(ref.place, toDir);
    if (to.size() <= toDir.size() || std::find(made.begin(), made.end(), to) != made.end()) continue;
    if (facts.fileExists(to) || facts.folderExists(to)) continue;
    const bool folder = facts.folderExists(from);
    if (!folder && !facts.fileExists(from)) continue;
    // The folders on the way, one level each.
    for (size_t at = to.find(L'\\', toDir.size() + 1); at != std::wstring::npos; at = to.find(L'\\', at + 1)) {
      const std::wstring level = to.substr(0, at);
      if (std::find(made.begin(), made.end(), level) == made.end()) {
        plan.MakeFolder(level, level);
        made.push_back(level);
      }
    }
    // A folder starts empty (a cache above all); a file is copied as it is.
    if (folder)
      plan.MakeFolder(to, to);
    else
      plan.ByteCopy(to, from, to);
    made.push_back(to);
  }
  if (!registry::MoveReferences(settings.doc(), refs, toDir, browserDir)) throw UnableToWrite(settings.path());
}

}  // namespace

files::Plan CreationSteps(const CreationRequest& r, const ini::Charset& charset, const DiskFacts& facts) {
  const CreationPaths& p = r.paths;
  CreationChoices choices = r.choices;
  files::Plan plan;
  plan.onFailure = files::OnFailure::KeepDone;
  auto exists = [&](const std::wstring& path) { return facts.fileExists(path); };

  plan.MakeFolder(p.profilesDir, p.profilesDir);
  plan.MakeFolder(p.profileDir, p.profileDir);

  // The new settings file: a copy of the whole source, or key by key. Its keys go to the file in
  // one write at the end; when a step fails on the way, those written before it are kept.
  DraftSettings settings(p.settingsFile, ini::Document(r.copyAll ? files::TextCopyOf(r.copiedSettings) : std::string(), charset));
  auto stage = [&] { plan.Stage(p.settingsFile, p.settingsFile, settings.Bytes()); };
  if (r.copyAll) CopyAllRemovals(settings, choices.copyPersonal);
  WriteTableA(settings, r.source, choices, 1, 41);
  stage();
  // The profile's own button file, in the folder all profiles share.
  if (choices.newButtonFile && exists(p.buttonFile)) plan.TextCopy(p.buttonCopy, p.buttonFile, p.buttonCopy);
  WriteTableA(settings, r.source, choices, 42, 51);
  stage();
  // The button list; the default install's own stays as it is.
  if (exists(p.buttonList)) {
    if (choices.newButtonFile)
      plan.ExtendList(p.buttonListCopy, p.buttonList, p.buttonListCopy, p.buttonCopy);
    else
      plan.TextCopy(p.buttonListCopy, p.buttonList, p.buttonListCopy);
  }
  WriteTableA(settings, r.source, choices, 52, 52);
  stage();
  // A copied contact list is named in the settings file, so that the profile uses its own copy
  // (under "Copy All" the source's own list would be named otherwise).
  if (choices.contacts == Contacts::CopyCurrent && exists(p.sourceContacts)) {
    plan.TextCopy(p.contactsCopy, p.sourceContacts, p.contactsCopy);
    choices.contactsCopied = true;
  }
  WriteTableA(settings, r.source, choices, 53, 53);
  stage();
  if (choices.bookmarks == Bookmarks::CopyCurrent && exists(p.sourceBookmarks))
    plan.TextCopy(p.bookmarksCopy, p.sourceBookmarks, p.bookmarksCopy);
  if (choices.bookmarks == Bookmarks::NewBlank) plan.Replace(p.bookmarksCopy, p.bookmarksCopy, kBlankBookmarks);
  WriteTableA(settings, r.source, choices, 54, 54);
  if (r.copyWindowSetup && exists(p.sourceWindowSetup)) {
    stage();
    plan.ByteCopy(p.windowSetupCopy, p.sourceWindowSetup, p.windowSetupCopy);
    choices.windowSetupCopied = true;
    WriteTableA(settings, r.source, choices, 55, 55);
  }
  WriteTableA(settings, r.source, choices, 56, 57);
  stage();
  if (r.copyIm && exists(p.imFile)) plan.TextCopy(p.imCopy, p.imFile, p.imCopy);
  if (r.copyAdPrefs && exists(p.adPrefsFile)) plan.TextCopy(p.adPrefsCopy, p.adPrefsFile, p.adPrefsCopy);
  if (r.copyAll && !r.copyFromDir.empty()) {
    FollowCopiedProfile(plan, settings, r.copyFromDir, p.profileDir, r.source.browserDir, charset, facts);
    stage();
  }
  plan.Flush(p.settingsFile, p.settingsFile);

  // The desktop shortcut starts the browser on the new settings file.
  if (r.shortcut) plan.Save(r.shortcut->first, r.shortcut->first, r.shortcut->second);
  // Registered last: a profile is in the selector only once its files are on the disk. The entry
  // may follow in the system's own time, since File > Update registers a folder it lost.
  plan.Replace(r.registryPath, r.registryPath, r.registryBytes, files::Durability::Lazy);
  return plan;
}

}  // namespace kestrune::creation
