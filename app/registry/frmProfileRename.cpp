// Renaming a profile: its folder, the files named after it, its settings file, its button file and
// list, its registry entry and its desktop shortcut, all or nothing.
#include <algorithm>
#include <functional>
#include <optional>

#include "creation/IniSettings.h"
#include "creation/NameCheck.h"
#include "frmProfile.h"
#include "platform/CodePage.h"
#include "platform/Copy.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Shortcut.h"
#include "registry/Deletion.h"
#include "registry/ProfileFiles.h"
#include "registry/Registry.h"
#include "registry/Rename.h"
#include "registry/frmRename.h"

namespace kestrune {

namespace {

std::wstring ParentOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A file's text as the browser's files are kept: ANSI, or UTF-16LE after its mark.
std::wstring Decode(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  return AnsiCharset().Decode(bytes);
}

std::string Encode(const std::wstring& text, const std::string& like, const std::wstring& path) {
  if (like.size() >= 2 && static_cast<unsigned char>(like[0]) == 0xFF && static_cast<unsigned char>(like[1]) == 0xFE)
    return like.substr(0, 2) + std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  std::string out;
  if (!AnsiCharset().Encode(text, out)) throw UnableToWrite(path);
  return out;
}

void Move(const std::wstring& from, const std::wstring& to) {
  if (!files::MoveReplacing(from, to)) throw Error(desktop::SystemMessage(GetLastError()));
}

// The steps done so far, each with what puts it back.
class Undo {
 public:
  void Add(std::wstring step, std::function<void()> back) { steps_.push_back({std::move(step), std::move(back)}); }
  // Puts back what was done, latest first; the steps that could not be put back.
  std::vector<std::wstring> Run() {
    std::vector<std::wstring> failed;
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
      try {
        it->second();
      } catch (...) {
        failed.push_back(it->first);
      }
    }
    steps_.clear();
    return failed;
  }

 private:
  std::vector<std::pair<std::wstring, std::function<void()>>> steps_;
};

}  // namespace

void TfrmProfile::btnRenameClick() {
  const std::wstring oldName = ComboName().Text();
  auto warn = [this](const std::wstring& text) { services().Message(hwnd(), text, ui::MsgKind::Warning, ui::MsgButtons::Ok); };
  if (oldName == registry::kDefaultInstallName) return warn(Message(175));
  if (!NamesRegisteredProfile()) return warn(Message(140));
  if (RefusedWhileRunning(oldName)) return;

  // The profile as the registry places it; only its own folder is ever moved.
  const ProfilePlace place = PlaceOf(oldName);
  if (!registry::IsProfileFolderOf(place.profileDir, oldName) || !desktop::FolderExists(place.profileDir)) {
    services().Message(hwnd(), Message(144) + oldName + Message(146), ui::MsgKind::Error, ui::MsgButtons::Ok);
    return;
  }

  std::optional<std::wstring> asked;
  {
    TfrmRename dialog(*this);
    asked = dialog.Execute(oldName);
  }
  if (!asked) return;
  if (RefusedWhileRunning(oldName)) return;  // the browser may have started while the dialog was open
  const std::wstring newName = *asked;

  // Creation's name check.
  if (newName.empty()) return warn(Message(130));
  if (newName == L"Opera") return warn(Message(131));
  if (newName == L"Opera 6") return warn(Message(132));
  std::vector<std::wstring> registered = ComboName().Items();
  registered.erase(std::remove(registered.begin(), registered.end(), registry::kDefaultInstallName), registered.end());
  if (std::find(registered.begin(), registered.end(), newName) != registered.end() ||
      creation::DiffersOnlyInCase(registered, newName, AnsiCharset()))
    return warn(Message(133) + L" " + newName);
  if (const creation::NameProblem problem = creation::CheckName(newName, AnsiCharset());
      problem != creation::NameProblem::None)
    return warn(Message(NameProblemMessage(problem)));

  registry::RenamePlan plan{oldName, newName, place.profileDir, ParentOf(place.profileDir) + L"\\" + newName, L""};
  const std::wstring oldSettings = place.settingsFile;
  const std::wstring newSettings = plan.newDir + L"\\" + NameOf(oldSettings);
  std::string settingsBytes;
  if (desktop::FileExists(oldSettings) && !files::ReadAll(oldSettings, settingsBytes)) throw Error(L"Cannot open file " + oldSettings);
  const std::vector<registry::IniEntry> entries = registry::EntriesOf(Decode(settingsBytes));
  for (const registry::IniEntry& e : entries)
    if (registry::SameName(e.section, L"User Prefs") && registry::SameName(e.key, L"Button Directory")) plan.buttonDir = e.value;
  const std::vector<registry::IniEdit> edits = registry::SettingsEdits(entries, plan);
  bool ownButtons = false;
  for (const registry::IniEdit& e : edits) ownButtons = ownButtons || registry::SameName(e.key, L"Button Set");
  const std::wstring oldButtons = plan.buttonDir + L"\\" + registry::OwnButtonFile(oldName);
  const std::wstring newButtons = plan.buttonDir + L"\\" + registry::OwnButtonFile(newName);
  ownButtons = ownButtons && !plan.buttonDir.empty() && desktop::FileExists(oldButtons);

  // The new name's paths must fit and be free.
  creation::NameFolders folders;
  folders.browserDir = ParentOf(ParentOf(place.profileDir));
  folders.buttonDir = plan.buttonDir;
  const std::wstring desktopDir = shell::DesktopFolder();
  folders.desktopDir = desktopDir;
  if (!creation::PathsFit(newName, folders)) return warn(Message(168));
  for (const std::wstring& taken : {plan.newDir, ownButtons ? newButtons : std::wstring()})
    if (!taken.empty() && (desktop::FolderExists(taken) || desktop::FileExists(taken))) return warn(Message(188) + L" " + DisplayPath(taken));

  const std::wstring registryFile = installDir + L"Profiles.ini";
  std::string registryBytes;
  if (!files::ReadAll(registryFile, registryBytes)) throw Error(L"Cannot open file " + registryFile);
  const std::wstring renamedRegistry = registry::RenameRegistryEntry(Decode(registryBytes), plan);
  const std::wstring oldLink = desktopDir + L"\\" + oldName + L".lnk", newLink = desktopDir + L"\\" + newName + L".lnk";
  bool moveLink = false;
  if (desktop::FileExists(oldLink)) {
    try {
      moveLink = registry::StartsProfile(shell::LoadShortcut(oldLink), place.browserDir, oldSettings);
    } catch (const Error&) {
      // A shortcut that cannot be read is not the profile's.
    }
  }

  Undo undo;
  std::wstring step;
  try {
    step = Message(177);
    Move(plan.oldDir, plan.newDir);
    undo.Add(step, [&] { Move(plan.newDir, plan.oldDir); });

    step = Message(178);
    for (const wchar_t* ext : {L".adr", L".win"}) {
      const std::wstring from = plan.newDir + L"\\" + oldName + ext, to = plan.newDir + L"\\" + newName + ext;
      if (!desktop::FileExists(from) || desktop::FileExists(to)) continue;
      Move(from, to);
      undo.Add(step, [from, to] { Move(to, from); });
    }

    step = Message(179);
    if (!edits.empty()) {
      IniFile ini(newSettings);
      ini.Gather();
      for (const registry::IniEdit& e : edits) ini.WriteString(e.section, e.key, e.value);
      ini.Commit();
      undo.Add(step, [&] { files::ReplaceAtomically(newSettings, settingsBytes); });
    }

    step = Message(180);
    if (ownButtons) {
      Move(oldButtons, newButtons);
      undo.Add(step, [&] { Move(newButtons, oldButtons); });
    }

    step = Message(181);
    const std::wstring list = plan.newDir + L"\\button.dat";
    std::string listBytes;
    if (desktop::FileExists(list) && files::ReadAll(list, listBytes)) {
      std::vector<std::wstring> lines;
      const std::wstring text = Decode(listBytes);
      for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n') ++end;
      }
      if (registry::RenameButtonList(lines, plan)) {
        std::wstring out;
        for (const std::wstring& line : lines) out += line + L"\r\n";
        files::ReplaceAtomically(list, Encode(out, listBytes, list), files::Durability::Lazy);
        undo.Add(step, [list, listBytes] { files::ReplaceAtomically(list, listBytes); });
      }
    }

    step = Message(182);
    if (!renamedRegistry.empty()) {
      files::ReplaceAtomically(registryFile, Encode(renamedRegistry, registryBytes, registryFile));
      undo.Add(step, [&] { files::ReplaceAtomically(registryFile, registryBytes); });
    }

    step = Message(183);
    if (moveLink) {
      std::string oldLinkBytes, newLinkBytes;
      files::ReadAll(oldLink, oldLinkBytes);
      const bool hadNewLink = files::ReadAll(newLink, newLinkBytes);
      undo.Add(step, [=] {
        if (hadNewLink)
          files::WriteNewFile(newLink, newLinkBytes);
        else
          DeleteFileW(newLink.c_str());
        if (!desktop::FileExists(oldLink)) files::WriteNewFile(oldLink, oldLinkBytes);
      });
      shell::SaveShortcut(newLink, registry::ShortcutFor(place.browserDir, newSettings));
      if (files::testing::OperationFails(oldLink) || !DeleteFileW(oldLink.c_str()))
        throw Error(desktop::SystemMessage(GetLastError()));
    }
  } catch (const std::exception& e) {
    const std::wstring reason = dynamic_cast<const Error*>(&e) ? static_cast<const Error&>(e).text() : std::wstring();
    const std::vector<std::wstring> failed = undo.Run();
    std::wstring text = Message(176) + L" " + step + (reason.empty() ? L"" : L"\n" + reason) + L"\n";
    if (failed.empty()) {
      text += Message(184);
    } else {
      text += Message(185) + L" ";
      for (size_t i = 0; i < failed.size(); ++i) text += (i ? L", " : L"") + failed[i];
    }
    services().Message(hwnd(), text, ui::MsgKind::Error, ui::MsgButtons::Ok);
    return;
  }

  services().Message(hwnd(), Message(186) + newName + Message(187), ui::MsgKind::Information, ui::MsgButtons::Ok);
  AddToCombo();
  ComboName().SetText(newName);
  ComboChanger();
}

void TfrmProfile::Rename1Click() {
  if (NamesRegisteredProfile()) btnRenameClick();
}

}  // namespace kestrune
