// Renaming a profile: its folder, the files named after it, its settings file, the other profiles'
// values into its folder, its button file and list, its registry entry and the desktop shortcuts
// that start it, all or nothing.
#include <algorithm>
#include <functional>
#include <optional>

#include "creation/IniSettings.h"
#include "creation/NameCheck.h"
#include "frmProfile.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LetterCase.h"
#include "platform/Lines.h"
#include "platform/Shortcut.h"
#include "platform/Perform.h"
#include "platform/Undo.h"
#include "registry/Deletion.h"
#include "registry/ProfileFiles.h"
#include "registry/Registry.h"
#include "registry/Rename.h"
#include "registry/RunningProfiles.h"
#include "registry/frmRename.h"

namespace kestrune {

namespace {

// The part before the last separator: "C:\Opera\Profiles\Home" gives "C:\Opera\Profiles", and a
// bare name gives an empty text.
std::wstring ParentOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool Exists(const std::wstring& path) { return desktop::FolderExists(path) || desktop::FileExists(path); }

// A path of the new name is taken when something is there that is not the old one under another
// letter case.
bool Taken(const std::wstring& newPath, const std::wstring& oldPath) {
  return Exists(newPath) && !fold::SameName(newPath, oldPath, AnsiCharset());
}

// A command line's argument written back so that the system splits it as it was.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
    } else {
      if (c == L'"') out.append(slashes + 1, L'\\');
      slashes = 0;
    }
    out += c;
  }
  out.append(slashes, L'\\');
  return out + L"\"";
}

// The shortcut starting the renamed profile: the argument that names the old settings file names
// the new one, every other argument stays; a working folder inside the old folder moves with it.
shell::Shortcut Renamed(const shell::Shortcut& link, const registry::RenamePlan& plan, const std::wstring& oldSettings,
                        const std::wstring& newSettings) {
  shell::Shortcut out = link;
  const std::wstring base = link.workingDir.empty() ? plan.base : link.workingDir;
  std::vector<std::wstring> args = registry::SplitCommandLine(L"\"\" " + link.arguments);
  out.arguments.clear();
  for (size_t i = 1; i < args.size(); ++i) {
    const bool settings = registry::SamePath(args[i], oldSettings, base);
    out.arguments += (i > 1 ? L" " : L"") + (settings ? L"\"" + newSettings + L"\"" : Quoted(args[i]));
  }
  if (const auto place = registry::PointsInside(link.workingDir, plan.oldDir, plan.base, desktop::LongPath))
    out.workingDir = registry::MovedValue(*place, plan.newDir, plan.base);
  return out;
}

}  // namespace

void TfrmProfile::btnRenameClick() {
  RenameProfile(ComboName().Text(), [this](const std::wstring& oldName, const NameRefusal& refusal) {
    TfrmRename dialog(*this);
    return dialog.Execute(oldName, refusal);
  });
}

void TfrmProfile::RenameProfile(const std::wstring& oldName, const AskNewName& ask) {
  if (RefusedReadOnlyInstall()) return;
  auto warn = [this](const std::wstring& text) { services().Message(hwnd(), text, ui::MsgKind::Warning, ui::MsgButtons::Ok); };
  if (oldName == registry::kDefaultInstallName) return warn(Message(lang::Msg::CannotRenameOpera));
  if (!Registered(oldName)) return warn(Message(lang::Msg::NoProfileSelected));
  if (RefusedWhileRunning(oldName)) return;

  // The profile as the registry places it; only its own folder is ever moved.
  const ProfilePlace place = PlaceOf(oldName);
  if (!registry::IsProfileFolderOf(place.profileDir, oldName) || !desktop::FolderExists(place.profileDir)) {
    services().Message(hwnd(), Compose(lang::Msg::ChangesLead, oldName, lang::Msg::ChangesNotMade), ui::MsgKind::Error,
                       ui::MsgButtons::Ok);
    return;
  }

  registry::RenamePlan plan;
  plan.oldName = oldName;
  plan.oldDir = place.profileDir;
  plan.base = place.browserDir;
  const ini::Document oldSettingsDoc = LoadDocument(place.settingsFile);
  plan.buttonDir = oldSettingsDoc.Get(L"User Prefs", L"Button Directory", L"");
  const bool ownButtons = !plan.buttonDir.empty() &&
                          fold::SameName(oldSettingsDoc.Get(L"User Prefs", L"Button Set", L""), registry::OwnButtonFile(oldName), AnsiCharset()) &&
                          desktop::FileExists(registry::OwnButtonFileIn(plan.buttonDir, oldName));
  const std::wstring desktopDir = shell::DesktopFolder();
  const std::vector<std::wstring> links = ShortcutsStarting(place);

  // Everything that would stop the rename is found while the dialog is open, so that a refused
  // name can be typed again.
  auto refusal = [&](const std::wstring& newName) -> std::wstring {
    if (newName == oldName) return {};
    if (std::wstring refused = NameRefusedAmongOthers(newName, oldName); !refused.empty()) return refused;
    creation::NameFolders folders;
    folders.browserDir = ParentOf(ParentOf(place.profileDir));
    folders.buttonDir = plan.buttonDir;
    folders.desktopDir = desktopDir;
    if (!creation::PathsFit(newName, folders)) return Message(lang::Msg::PathTooLong);
    const std::wstring newDir = ParentOf(place.profileDir) + L"\\" + newName;
    if (Taken(newDir, plan.oldDir)) return Message(lang::Msg::NewNameTaken) + L" " + DisplayPath(newDir);
    const std::wstring buttonFile = registry::OwnButtonFileIn(plan.buttonDir, newName);
    if (ownButtons && Taken(buttonFile, registry::OwnButtonFileIn(plan.buttonDir, oldName)))
      return Message(lang::Msg::NewNameTaken) + L" " + DisplayPath(buttonFile);
    // A file named after the new name beside one named after the old would be someone else's.
    for (const wchar_t* ext : {L".adr", L".win"}) {
      const std::wstring from = plan.oldDir + L"\\" + oldName + ext, to = plan.oldDir + L"\\" + newName + ext;
      if (desktop::FileExists(from) && Taken(to, from))
        return Message(lang::Msg::NewNameTaken) + L" " + DisplayPath(to);
    }
    const std::wstring link = desktopDir + L"\\" + newName + L".lnk";
    if (desktop::FileExists(link) && std::none_of(links.begin(), links.end(), [&](const std::wstring& l) {
          return fold::SameName(l, link, AnsiCharset());
        }))
      return Message(lang::Msg::ShortcutOfNewName) + L" " + DisplayPath(link);
    return {};
  };

  const std::optional<std::wstring> asked = ask(oldName, refusal);
  if (!asked || *asked == oldName) return;
  // The browser may have been started while the dialog was open; the disk may have changed too.
  if (RefusedWhileRunning(oldName)) return;
  if (const std::wstring reason = refusal(*asked); !reason.empty()) return warn(reason);

  const std::wstring newName = *asked;
  plan.newName = newName;
  plan.newDir = ParentOf(place.profileDir) + L"\\" + newName;
  for (const wchar_t* ext : {L".adr", L".win"})
    if (desktop::FileExists(plan.oldDir + L"\\" + oldName + ext)) plan.renamedFiles.push_back(ext);
  std::vector<std::wstring> ownSettings;
  for (const wchar_t* file : {L"\\Opera6.ini", L"\\Opera.ini"})
    if (desktop::FileExists(plan.oldDir + file)) ownSettings.push_back(file);
  const std::wstring oldSettings = place.settingsFile;
  const std::wstring newSettings = plan.newDir + place.settingsFile.substr(plan.oldDir.size());
  const std::wstring oldButtons = registry::OwnButtonFileIn(plan.buttonDir, oldName);
  const std::wstring newButtons = registry::OwnButtonFileIn(plan.buttonDir, newName);
  const std::wstring registryFile = installDir + L"Profiles.ini";

  const registry::RenameLabels labels{Message(lang::Msg::RenameStepFolder),   Message(lang::Msg::RenameStepFiles),
                                      Message(lang::Msg::RenameStepSettings), Message(lang::Msg::RenameStepOthers),
                                      Message(lang::Msg::RenameStepButtonFile), Message(lang::Msg::RenameStepButtonList),
                                      Message(lang::Msg::RenameStepRegistry), Message(lang::Msg::RenameStepShortcut)};
  auto failed = [&](const std::wstring& step, const std::wstring& reason, const std::vector<std::wstring>& notPutBack) {
    std::wstring text = Message(lang::Msg::RenameFailed) + L" " + step + (reason.empty() ? L"" : L"\n" + reason) + L"\n";
    if (notPutBack.empty()) {
      text += Message(lang::Msg::RenamePutBack);
    } else {
      text += Message(lang::Msg::RenameNotPutBack) + L" ";
      for (size_t i = 0; i < notPutBack.size(); ++i) text += (i ? L", " : L"") + notPutBack[i];
    }
    services().Message(hwnd(), text, ui::MsgKind::Error, ui::MsgButtons::Ok);
  };

  // Everything the rename writes is worked out first, from the files as they are; a file that
  // cannot be read stops it here, before anything has moved, naming its step.
  registry::RenameWrites writes;
  std::wstring step;
  try {
    step = labels.namedFiles;
    for (const std::wstring& ext : plan.renamedFiles)
      writes.namedFiles.push_back({plan.newDir + L"\\" + oldName + ext, plan.newDir + L"\\" + newName + ext});

    step = labels.settings;
    for (const std::wstring& file : ownSettings) {
      ini::Document doc = LoadDocument(plan.oldDir + file);
      if (!registry::RenameSettings(doc, plan, desktop::LongPath)) throw UnableToWrite(plan.newDir + file);
      if (doc.changed()) writes.ownSettings.push_back({plan.newDir + file, doc.bytes()});
    }

    step = labels.otherSettings;
    for (const SettingsFileOf& other : SettingsFilesBesides(oldName)) {
      ini::Document doc = LoadDocument(other.path);
      bool unwritable = false;
      if (registry::FollowFolder(doc, plan, desktop::LongPath, unwritable))
        writes.otherSettings.push_back({other.path, doc.bytes()});
      else if (unwritable)
        throw UnableToWrite(other.path);
    }

    step = labels.buttonFile;
    if (ownButtons) writes.buttonFile = registry::RenameWrites::Rename{oldButtons, newButtons};

    step = labels.buttonList;
    const std::wstring list = registry::ButtonList(registry::AtFolder(plan.oldDir));
    std::string listBytes;
    if (desktop::FileExists(list)) {
      if (!files::ReadAll(list, listBytes)) throw CannotOpen(list, GetLastError());
      bool utf16 = false;
      std::vector<std::wstring> lines = files::DecodedLines(listBytes, AnsiCharset(), utf16);
      if (registry::RenameButtonList(lines, plan, desktop::LongPath)) {
        std::string out;
        if (!files::EncodedLines(lines, utf16, AnsiCharset(), out)) throw UnableToWrite(list);
        writes.buttonList = registry::RenameWrites::Write{plan.newDir + L"\\button.dat", std::move(out)};
      }
    }

    step = labels.registry;
    {
      ini::Document doc = LoadDocument(registryFile);
      if (!registry::RenameRegistryEntry(doc, plan)) throw UnableToWrite(registryFile);
      writes.registry = {registryFile, doc.bytes()};
    }

    // Every shortcut that starts the profile starts it under its new name; the one named after it
    // takes the new name.
    step = labels.shortcuts;
    for (const std::wstring& link : links) {
      const bool named = fold::SameName(link, desktopDir + L"\\" + oldName + L".lnk", AnsiCharset());
      writes.shortcuts.push_back({link, named ? desktopDir + L"\\" + newName + L".lnk" : link,
                                  Renamed(shell::LoadShortcut(link), plan, oldSettings, newSettings)});
    }
  } catch (const Error& e) {
    return failed(step, e.text(), {});
  }

  Undo undo;
  const files::Outcome outcome = files::Perform(registry::RenameSteps(plan, writes, labels), undo);
  if (!outcome.done) return failed(outcome.failedStep, outcome.reason, outcome.notPutBack);

  services().Message(hwnd(), Compose(lang::Msg::RenamedLead, newName, lang::Msg::RenamedTail), ui::MsgKind::Information,
                     ui::MsgButtons::Ok);
  AddToCombo(newName);
}

// Does nothing when no registered profile is named, where the button would show a warning.
void TfrmProfile::Rename1Click() {
  if (NamesRegisteredProfile()) btnRenameClick();
}

}  // namespace kestrune
