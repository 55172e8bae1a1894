// Backing up a profile into one zip archive, and restoring one as a new profile: a creation whose
// files come from the archive, with the rename's rewriting from the archived place to the new one.
#include <algorithm>

#include "about/AboutBox.h"
#include "backup/Backup.h"
#include "backup/frmProgress.h"
#include "creation/IniSettings.h"
#include "creation/NameCheck.h"
#include "creation/SettingsTables.h"
#include "frmProfile.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LetterCase.h"
#include "platform/Lines.h"
#include "platform/Perform.h"
#include "platform/Shortcut.h"
#include "platform/Undo.h"
#include "platform/Zip.h"
#include "registry/ProfileFiles.h"
#include "registry/ProfilePlace.h"
#include "registry/Registry.h"
#include "registry/frmRename.h"

namespace kestrune {

namespace {

// Every file below `folder` with its path relative to it, but the folders `skip` names; and the
// folders that hold nothing, when asked for.
void FilesBelow(const std::wstring& folder, const std::wstring& relative, const std::vector<std::wstring>& skip,
                std::vector<std::pair<std::wstring, std::wstring>>& out, std::vector<std::wstring>* empty = nullptr) {
  // Walks the tree depth first, adding to the caller's lists, which are not cleared.
  const std::vector<desktop::FolderEntry> entries = desktop::FolderEntries(folder);
  // The top folder has an empty relative path and is not recorded. A folder holding just a skipped
  // one is not recorded either, as it does have an entry.
  if (entries.empty() && empty && !relative.empty()) empty->push_back(relative);
  for (const desktop::FolderEntry& e : entries) {
    // The full path is for reading the file, the relative one for naming its entry.
    const std::wstring path = folder + L"\\" + e.name, rel = relative.empty() ? e.name : relative + L"\\" + e.name;
    if (!e.folder) {
      out.push_back({path, rel});
      continue;
    }
    // Compared by full path, so a folder of the same name elsewhere in the tree still goes in. A
    // skipped folder takes everything below it along.
    if (std::none_of(skip.begin(), skip.end(), [&](const std::wstring& s) { return fold::SameFileName(s, path); }))
      FilesBelow(path, rel, skip, out, empty);
  }
}

// A small entry's bytes (the description, a settings file, the button list).
std::string EntryBytes(const zip::Reader& reader, const zip::Entry& entry) {
  // The whole entry is held in memory, which is why the large files go through zip::ExtractAll
  // instead.
  std::string bytes;
  files::StringSink sink(bytes);
  reader.Extract(entry, sink);
  return bytes;
}

// Returns the first file entry whose name matches as a file name, or null; folder entries do not
// count. The pointer leads into the reader's own list, so it must not outlive the reader.
const zip::Entry* Find(const zip::Reader& reader, std::string_view name) {
  for (const zip::Entry& e : reader.entries())
    if (!e.folder && fold::SameFileName(*files::FromUtf8(e.name), *files::FromUtf8(std::string(name)))) return &e;
  return nullptr;
}

// The text takes sixteen characters and the terminator, so half of the buffer suffices.
std::wstring DateTimeText(const SYSTEMTIME& t) {
  wchar_t text[32];
  wsprintfW(text, L"%04u-%02u-%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return text;
}

}  // namespace

// Settles the questions for the user, which archive and whether the cache goes in, and leaves the
// work to BackUpProfile.
void TfrmProfile::BackUp1Click() {
  const std::wstring name = ComboName().Text();
  // Checked before the registration, so that the default install gets its own message and not the
  // one about no profile being selected.
  if (name == registry::kDefaultInstallName)
    return (void)services().Message(hwnd(), Message(lang::Msg::BackupOfOpera), ui::MsgKind::Warning, ui::MsgButtons::Ok);
  if (!NamesRegisteredProfile())
    return (void)services().Message(hwnd(), Message(lang::Msg::NoProfileSelected), ui::MsgKind::Warning, ui::MsgButtons::Ok);
  SYSTEMTIME t;
  GetLocalTime(&t);
  // Goes in as the suggested path and comes back as the one picked.
  std::wstring file = shell::DocumentsFolder() + L"\\" + backup::DefaultArchiveName(name, t.wYear, t.wMonth, t.wDay);
  if (!services().PickArchive(hwnd(), file, true, Message(lang::Msg::ArchiveFilter))) return;
  // The cache can be fetched again: it goes in only when the user says so.
  const ProfilePlace place = PlaceOf(name);
  const std::optional<std::wstring> cache =
      backup::OwnCacheFolder(LoadDocument(place.settingsFile), place.profileDir, place.browserDir, desktop::LongPath);
  // The question comes up only when there is a cache folder of the profile's own with something in
  // it; otherwise the answer is no without asking.
  const bool withCache = cache && !desktop::FolderEntries(*cache).empty() &&
                         services().Message(hwnd(), Message(lang::Msg::BackupCacheAsk), ui::MsgKind::Confirm,
                                            ui::MsgButtons::YesNoDefaultNo) == IDYES;
  BackUpProfile(name, file, withCache);
}

// Gathers the description and the list of files first and opens the archive last, so an early
// return leaves no archive begun. It repeats the check for the default install because it takes
// the name as an argument and does not rely on the click handler.
void TfrmProfile::BackUpProfile(const std::wstring& name, const std::wstring& archive, bool withCache) {
  auto warn = [this](const std::wstring& text) { services().Message(hwnd(), text, ui::MsgKind::Warning, ui::MsgButtons::Ok); };
  if (name == registry::kDefaultInstallName) return warn(Message(lang::Msg::BackupOfOpera));
  const ProfilePlace place = PlaceOf(name);
  // Both must be there before anything is read: the settings file tells the cache, the button file
  // and the shared things.
  if (!desktop::FolderExists(place.profileDir) || !desktop::FileExists(place.settingsFile)) {
    services().Message(hwnd(), Compose(lang::Msg::ChangesLead, name, lang::Msg::ChangesNotMade), ui::MsgKind::Error,
                       ui::MsgButtons::Ok);
    return;
  }
  const ini::Document settings = LoadDocument(place.settingsFile);
  backup::Description description;
  description.name = name;
  description.folder = place.profileDir;
  description.browserFolder = place.browserDir;
  // The settings file lies directly in the profile's folder, so cutting that path and one
  // backslash leaves the bare name, such as "Opera6.ini". ReadDescription accepts two names only.
  description.settingsFile = place.settingsFile.substr(place.profileDir.size() + 1);
  description.buttonDir = settings.Get(L"User Prefs", L"Button Directory", L"");
  SYSTEMTIME now;
  GetLocalTime(&now);
  description.date = DateTimeText(now);
  // What the archive itself makes (the description, the empty folders) is dated now, not 1980.
  const zip::DosTime made = zip::ToDosTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  description.version = ProgramVersion();

  // The profile's folder, less its cache unless asked for.
  std::vector<std::wstring> skip;
  // OwnCacheFolder gives nothing for a cache outside the profile; the list then stays empty and no
  // folder is left out.
  if (!withCache)
    if (auto cache = backup::OwnCacheFolder(settings, place.profileDir, place.browserDir, desktop::LongPath))
      skip.push_back(*cache);
  std::vector<std::pair<std::wstring, std::wstring>> found;
  std::vector<std::wstring> emptyFolders;  // kept, so that the restore has them too
  FilesBelow(place.profileDir, L"", skip, found, &emptyFolders);
  std::vector<zip::ArchiveFile::Item> items;
  for (const auto& [file, relative] : found) items.push_back({file, backup::EntryName(backup::kProfileFolder, relative)});

  // Its own button file, as a deletion would take it along.
  const std::wstring buttonDir = description.buttonDir;
  // Taken only when the settings use the button file named after this profile. A set under another
  // name is not the profile's own and does not go below "buttons/".
  if (!buttonDir.empty() &&
      fold::SameFileName(settings.Get(L"User Prefs", L"Button Set", L""), registry::OwnButtonFile(name))) {
    const std::wstring own = registry::OwnButtonFileIn(buttonDir, name);
    if (desktop::FileExists(own)) {
      // Set only when the file exists, because a restore refuses an archive whose description
      // names a button file it does not hold.
      description.buttonFile = backup::EntryName(backup::kButtonsFolder, registry::OwnButtonFile(name));
      items.push_back({own, description.buttonFile});
    }
  }

  // What it shares with the default install and the other profiles, each below a number of its own.
  std::vector<std::wstring> others;
  {
    // Opened once for all the profiles and handed to each PlaceOf; the block closes it before the
    // archive is written.
    const IniFile registry(installDir + L"Profiles.ini");
    // This profile is left out, or its own files would be searched as another's; the default
    // install is covered by the browser folder.
    for (const std::wstring& other : ComboName().Items())
      if (other != name && other != registry::kDefaultInstallName) others.push_back(PlaceOf(other, registry).profileDir);
  }
  auto kind = [](const std::wstring& path) {
    return desktop::FileExists(path)     ? backup::PathKind::File
           : desktop::FolderExists(path) ? backup::PathKind::Folder
                                         : backup::PathKind::None;
  };
  for (const backup::Shared& shared :
       backup::SharedPaths(settings, place.profileDir, place.browserDir, others, buttonDir, kind, desktop::LongPath)) {
    // Numbered from the count so far, before the new item is added, so two folders called "Mail"
    // become "shared/1/Mail" and "shared/2/Mail" and do not collide.
    const std::string entry = backup::EntryName(
        backup::kSharedFolder, std::to_wstring(description.shared.size() + 1) + L"\\" + backup::LastPart(shared.path));
    if (!shared.folder) {
      description.shared.push_back({entry, shared.path});
      items.push_back({shared.path, entry});
      continue;
    }
    // The slash at the end is what makes SharedItem::folder() true, and with it the restore's
    // matching of everything below.
    description.shared.push_back({entry + "/", shared.path});
    std::vector<std::pair<std::wstring, std::wstring>> inside;
    FilesBelow(shared.path, L"", skip, inside);
    for (const auto& [file, relative] : inside) items.push_back({file, entry + "/" + backup::EntryName("", relative)});
  }

  // Summed before the first byte is written, so the progress has a fixed end to count towards.
  std::uint64_t total = 0;
  for (const auto& item : items) total += files::SizeOf(item.file);
  try {
    // Lives inside the try, so the progress window is gone before a message below is shown.
    TfrmProgress progress(*this, dialogTexts.backupTitle, Message(lang::Msg::BackingUp), DisplayPath(archive));
    zip::ArchiveFile file(archive);
    // Step's answer goes back to the writer; a cancel arrives below as zip::Cancelled.
    file.writer().SetProgress(total, [&](std::uint64_t done, std::uint64_t all) { return progress.Step(done, all); });
    file.AddFiles(items);
    for (const std::wstring& folder : emptyFolders)
      file.writer().AddFolder(backup::EntryName(backup::kProfileFolder, folder) + "/", made);
    // Written from the completed description: by now the button file and all the shared items are
    // in it.
    file.writer().Add(backup::kDescriptionEntry, backup::DescriptionText(description), made);
    // Reached only when every entry went in, as an exception above passes it by.
    file.Finish();
  } catch (const zip::Cancelled&) {
    return;  // nothing was written: the archive is whole or not there
  } catch (const Error& e) {
    services().Message(hwnd(), Message(lang::Msg::BackupFailed) + L"\n" + e.text(), ui::MsgKind::Error, ui::MsgButtons::Ok);
    return;
  }
  services().Message(hwnd(), Compose(lang::Msg::BackedUpLead, name, lang::Msg::BackedUpTail) + L"\n" + DisplayPath(archive),
                     ui::MsgKind::Information, ui::MsgButtons::Ok);
}

// The path starts as the documents folder and comes back as the picked archive. The empty name
// means the archived one, and the final true lets the user choose another when that is refused.
void TfrmProfile::Restore1Click() {
  std::wstring file = shell::DocumentsFolder();
  if (!services().PickArchive(hwnd(), file, false, Message(lang::Msg::ArchiveFilter))) return;
  RestoreProfile(file, L"", Get<ui::CheckBox>(L"chkLink").Checked(), true);
}

// Works in stages: read and check the archive, settle place and name, rewrite everything in
// memory, extract, then write the rewritten files as one plan. The profile's files are not written
// before the extraction, so a return up to there leaves nothing to undo. Without `askName` a
// refused name ends the restore with a warning.
void TfrmProfile::RestoreProfile(const std::wstring& archive, const std::wstring& name, bool shortcut, bool askName) {
  if (RefusedReadOnlyInstall()) return;
  auto warn = [this](const std::wstring& text) { services().Message(hwnd(), text, ui::MsgKind::Warning, ui::MsgButtons::Ok); };
  // The browser folder is read from this file further down, so without it there is no place to
  // restore to.
  if (!desktop::FileExists(mainIniPath))
    return (void)services().Message(hwnd(), Message(lang::Msg::InstallHere) + L" " + Message(lang::Msg::Reinstall),
                                    ui::MsgKind::Error, ui::MsgButtons::Ok);

  // The archive is read and checked whole before anything is decided: one that is not ours, is
  // damaged or would write outside the new folder is refused here.
  std::unique_ptr<zip::FileInput> input;
  // Reads through `input`, which is declared first and therefore destroyed after it.
  std::unique_ptr<zip::Reader> reader;
  backup::Restoring r;
  // A reference, so it is empty until the description read is moved into r.from and shows its
  // values from then on.
  const backup::Description& from = r.from;
  std::vector<std::pair<std::wstring, std::string>> archivedSettings;  // name in the folder, bytes
  std::optional<std::string> archivedList, archivedButtons;
  try {
    input = std::make_unique<zip::FileInput>(archive);
    reader = std::make_unique<zip::Reader>(*input);
    const zip::Entry* description = Find(*reader, backup::kDescriptionEntry);
    // Each refusal in this block carries the archive's path as its text, so the catch can show one
    // kind of warning for all.
    if (!description) throw Error(DisplayPath(archive));
    std::optional<backup::Description> read = backup::ReadDescription(EntryBytes(*reader, *description));
    // The order matters: the entries can be checked only against a description that was read.
    if (!read || !backup::OnlyOurEntries(reader->entries(), *read)) throw Error(DisplayPath(archive));
    r.from = std::move(*read);
    // A folder may hold both settings files. Both are kept for rewriting, since RestoredPath
    // extracts neither.
    for (const wchar_t* file : {L"Opera6.ini", L"Opera.ini"})
      if (const zip::Entry* e = Find(*reader, backup::EntryName(backup::kProfileFolder, file)))
        archivedSettings.push_back({file, EntryBytes(*reader, *e)});
    // The file the description names must be among them, because the shortcut made at the end
    // starts the profile with it.
    if (std::none_of(archivedSettings.begin(), archivedSettings.end(),
                     [&](const auto& s) { return fold::SameFileName(s.first, from.settingsFile); }))
      throw Error(DisplayPath(archive));
    if (const zip::Entry* e = Find(*reader, backup::EntryName(backup::kProfileFolder, L"button.dat")))
      archivedList = EntryBytes(*reader, *e);
    if (!from.buttonFile.empty()) {
      const zip::Entry* e = Find(*reader, from.buttonFile);
      if (!e) throw Error(DisplayPath(archive));
      archivedButtons = EntryBytes(*reader, *e);
    }
  } catch (const Error& e) {
    warn(Message(lang::Msg::NotABackup) + L"\n" + e.text());
    return;
  }

  // Where it goes: below this install's browser folder, as creation makes a profile.
  std::wstring browserDir;
  {
    // The block closes the settings again once the folder is read.
    IniScope ini(profileIni, mainIniPath);
    browserDir = creation::BrowserFolder(creation::IniSettings(*ini));
  }
  const std::wstring desktopDir = shell::DesktopFolder();
  r.browserDir = browserDir;
  // The button folder as the restored settings file will name it.
  r.buttonDir = from.buttonDir;
  // With the old browser folder "C:\Opera" and this one "D:\Opera", "C:\Opera\Buttons" becomes
  // "D:\Opera\Buttons". A folder outside the old install stays where it was.
  if (const auto place = registry::PointsInside(from.buttonDir, from.browserFolder, from.browserFolder, desktop::LongPath))
    r.buttonDir = registry::PathOf(*place, browserDir);
  // Gives the reason a name cannot be used, or an empty text when it can. The first name and those
  // typed into the dialog pass through the same tests.
  auto refusal = [&](const std::wstring& newName) -> std::wstring {
    if (std::wstring refused = NameRefusedAmongOthers(newName, {}); !refused.empty()) return refused;
    creation::NameFolders folders;
    folders.browserDir = browserDir;
    // Button folder and desktop are filled in only when this restore will write there, so a name
    // is not refused for a path that is not needed.
    folders.buttonDir = from.buttonFile.empty() ? std::wstring() : r.buttonDir;
    if (shortcut) folders.desktopDir = desktopDir;
    if (!creation::PathsFit(newName, folders)) return Message(lang::Msg::PathTooLong);
    const std::wstring folder = registry::BelowBrowserFolder(browserDir, newName).folder;
    // The folder must be new: a failed plan removes the whole folder again, and that must not
    // reach files that were there before.
    if (files::Exists(folder)) return Compose(lang::Msg::FolderExistsLead, DisplayPath(folder), lang::Msg::FolderExistsTail);
    if (!from.buttonFile.empty() && files::Exists(registry::OwnButtonFileIn(folders.buttonDir, newName)))
      return Message(lang::Msg::NewNameTaken) + L" " + DisplayPath(registry::OwnButtonFileIn(folders.buttonDir, newName));
    if (shortcut && files::Exists(desktopDir + L"\\" + newName + L".lnk"))
      return Message(lang::Msg::ShortcutOfNewName) + L" " + DisplayPath(desktopDir + L"\\" + newName + L".lnk");
    return {};
  };
  std::wstring newName = name.empty() ? from.name : name;
  if (std::wstring reason = refusal(newName); !reason.empty()) {
    if (!askName) return warn(reason);
    TfrmRename dialog(*this);
    dialog.SetTitle(dialogTexts.restoreTitle);
    // The dialog gets the refusal itself, so a name it returns has passed it; nothing comes back
    // when the user gives up.
    const std::optional<std::wstring> asked = dialog.Execute(newName, refusal);
    if (!asked) return;
    newName = *asked;
  }
  // Name and folder must be set before TopNames, RewriteSettings and RestoredPath run, as all
  // three read them from `r`.
  r.newName = newName;
  r.newDir = registry::BelowBrowserFolder(browserDir, newName).folder;

  // Everything it writes besides the archive's files, from the archive alone.
  backup::RestoreWrites writes;
  // Holds the extensions of the files that are in the archive under the old name, so that the
  // rename knows which ones really change theirs.
  std::vector<std::wstring> renamedFiles;
  for (const wchar_t* ext : {L".adr", L".win"})
    if (Find(*reader, backup::EntryName(backup::kProfileFolder, from.name + ext))) renamedFiles.push_back(ext);
  const std::wstring registryFile = installDir + L"Profiles.ini";
  const std::vector<std::wstring> taken = backup::TopNames(reader->entries(), r);
  // All of this happens in memory. A value that does not fit the file's encoding, or a
  // Profiles.ini that cannot be written, ends the restore with the disk as it was.
  try {
    for (const auto& [file, bytes] : archivedSettings) {
      // Each settings file gets its own document, but both share writes.sharedCopies, so a thing
      // named by both is copied once.
      ini::Document doc(bytes, AnsiCharset());
      if (!backup::RewriteSettings(doc, r, renamedFiles, files::Exists, taken, desktop::LongPath, writes.sharedCopies))
        throw UnableToWrite(r.newDir + L"\\" + file);
      writes.settings.push_back({r.newDir + L"\\" + file, doc.bytes()});
    }
    if (archivedList) {
      // Set by the decoding and handed back to the encoding, so the list keeps the form it had.
      bool utf16 = false;
      std::vector<std::wstring> lines = files::DecodedLines(*archivedList, AnsiCharset(), utf16);
      // Whether a line changed does not matter here: button.dat is not extracted, so it has to be
      // written even when unchanged.
      backup::RewriteButtonList(lines, r, desktop::LongPath);
      std::string out;
      if (!files::EncodedLines(lines, utf16, AnsiCharset(), out)) throw UnableToWrite(r.newDir + L"\\button.dat");
      writes.buttonList = backup::RestoreWrites::Write{r.newDir + L"\\button.dat", std::move(out)};
    }
    if (archivedButtons) writes.buttonFile = registry::OwnButtonFileIn(r.buttonDir, newName);
    // Tested now, though written last, so that a long extraction is not done in vain.
    files::RefuseReadOnly(registryFile);
    files::RefuseUnwritable(registryFile);
  } catch (const Error& e) {
    services().Message(hwnd(), Message(lang::Msg::RestoreFailed) + L"\n" + e.text(), ui::MsgKind::Error, ui::MsgButtons::Ok);
    return;
  }
  // The new profile is entered in a copy in memory; the file itself changes as a step of the plan
  // below.
  ini::Document registryDoc(files::BytesToRewrite(registryFile), AnsiCharset());
  registry::EnterProfile(registryDoc, registryFile, installDir, newName, browserDir, r.newDir);

  // The archive's files first, into the new folder, all or nothing; then the rewritten files and
  // the entry as one plan, put back whole, and the folder removed again when it fails.
  std::wstring failedAt, reason;
  // A failure here is noted and not shown at once, so one message at the end serves both stages. A
  // cancel returns without any.
  try {
    TfrmProgress progress(*this, dialogTexts.restoreTitle, Message(lang::Msg::Restoring), DisplayPath(archive));
    zip::ExtractAll(*reader, r.newDir, [&](std::uint64_t done, std::uint64_t all) { return progress.Step(done, all); },
                    [&](const zip::Entry& e) { return backup::RestoredPath(e, r, writes); });
  } catch (const zip::Cancelled&) {
    return;
  } catch (const Error& e) {
    failedAt = DisplayPath(r.newDir);
    reason = e.text();
  }
  if (failedAt.empty()) {
    backup::RestoreRequest request;
    // Just a pointer, so `writes` must live until the plan is made, which it does as a local of
    // this method.
    request.writes = &writes;
    if (archivedButtons) request.buttonBytes = *archivedButtons;
    request.buttonDir = r.buttonDir;
    // Asked for only when there is a button file to write and its folder is missing, so an
    // existing folder does not become a step of the plan.
    request.makeButtonDir = writes.buttonFile && !desktop::FolderExists(r.buttonDir);
    request.registry = {registryFile, registryDoc.bytes()};
    if (shortcut)
      request.shortcut = {{desktopDir + L"\\" + newName + L".lnk",
                           registry::ShortcutFor(browserDir, r.newDir + L"\\" + from.settingsFile)}};
    request.shown = DisplayPath;
    // Given to Perform together with the plan, whose failure mode is to put everything back.
    Undo undo;
    const files::Outcome outcome = files::Perform(backup::RestoreSteps(request), undo);
    if (!outcome.done) {
      failedAt = outcome.failedStep;
      reason = outcome.reason;
      // The plan puts back its own writes only. The extracted files are not among its steps, so
      // their folder has to be removed here.
      files::RemoveMadeFolder(r.newDir);
    }
  }
  if (!failedAt.empty()) {
    services().Message(hwnd(), Message(lang::Msg::RestoreFailed) + L" " + failedAt + (reason.empty() ? L"" : L"\n" + reason),
                       ui::MsgKind::Error, ui::MsgButtons::Ok);
    return;
  }
  services().Message(hwnd(), Compose(lang::Msg::RestoredLead, newName, lang::Msg::RestoredTail), ui::MsgKind::Information,
                     ui::MsgButtons::Ok);
  // Comes after success alone, so the list does not offer a profile that was not restored.
  AddToCombo(newName);
}

}  // namespace kestrune
