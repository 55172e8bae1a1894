// The profile selector and the registry in Profiles.ini.
#include <algorithm>

#include "frmProfile.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/RecycleFiles.h"
#include "registry/Deletion.h"
#include "registry/Registry.h"

namespace kestrune {

void TfrmProfile::AddToCombo(const std::wstring& selection) {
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
  const auto chosen = std::find(names.begin(), names.end(), selection);
  if (!selection.empty() && chosen != names.end()) {
    combo.SetItemIndex(static_cast<int>(chosen - names.begin()));
    combo.SetText(selection);
  } else if (mainIniPath != L"Null") {
    combo.SetItemIndex(combo.Count() - 1);
    combo.SetText(registry::kDefaultInstallName);
  }
  FillCopyFrom();
  ComboChanger();
}

// Profile deletion.
void TfrmProfile::WireDeletion() {
  (*this)[L"btnDelete"].OnClick = [this] { btnDeleteClick(); };
  (*this)[L"btnRename"].OnClick = [this] { btnRenameClick(); };
}

void TfrmProfile::btnDeleteClick() {
  const std::wstring name = ComboName().Text();
  if (name == registry::kDefaultInstallName) {
    services().Message(hwnd(), Message(139), ui::MsgKind::Warning, ui::MsgButtons::Ok);
    return;
  }
  if (name.empty()) {
    services().Message(hwnd(), Message(140), ui::MsgKind::Warning, ui::MsgButtons::Ok);
    return;
  }
  registryPath = installDir + L"Profiles.ini";
  if (!desktop::FileExists(registryPath)) return;
  if (RefusedWhileRunning(name)) return;

  bool deleted = false;
  // The profile's own files outside its folder, and those of them that went with it.
  std::vector<std::wstring> own, recycled;
  {
    IniScope registry(registryIni, registryPath);
    const std::wstring path = registry->ReadString(name, L"Profile Path", L"");
    // Only a profile's own folder may go, and only when the entry can be removed: a count that is
    // not a number, or a Profiles.ini that cannot be written, stops here, before anything has
    // changed. The entry goes first, in one write, and comes back when the folder stays; so a
    // registered profile always has its folder (a failure or a crash in between leaves at worst
    // an unregistered folder, which File > Update registers again).
    if (registry::IsProfileFolderOf(path, name)) {
      StrToInt(registry->ReadString(L"Profiles", L"ProfileCount", L""));
      files::RefuseReadOnly(registryPath);
    }
    // Without a recycle bin nothing is moved, and nothing needs writing.
    if (registry::IsProfileFolderOf(path, name) && desktop::FolderExists(path) && desktop::RecycleBinAvailable(path)) {
      own = OwnFilesOf(name);  // its settings file says which, so before it goes
      std::string before;
      if (!files::ReadAll(registryPath, before)) throw UnableToWrite(registryPath);
      registry->Gather();
      registry->EraseSection(name);
      registry::RemoveDeletedProfile(*registry, name);
      registry->Commit();
      deleted = DeleteFolder(path);
      if (!deleted) files::ReplaceAtomically(registryPath, before);
      if (deleted) recycled = desktop::RecycleFiles(own);
    }
    if (deleted) {
      services().Message(hwnd(), DeletedMessage(recycled), ui::MsgKind::Information, ui::MsgButtons::Ok);
      if (recycled.size() < own.size()) services().Message(hwnd(), OwnFilesLeftMessage(own, recycled), ui::MsgKind::Error, ui::MsgButtons::Ok);
    } else
      services().Message(hwnd(), Message(142), ui::MsgKind::Error, ui::MsgButtons::Ok);
  }
  if (deleted) AddToCombo();
}

bool TfrmProfile::DeleteFolder(const std::wstring& path) {
  if (!desktop::FolderExists(path)) return false;
  std::wstring folder = path;
  if (folder.back() == L'\\') folder.pop_back();
  // The shell's box has no owner window; this window takes no clicks meanwhile, as under a
  // modal box, so that a second Delete cannot start inside the first.
  EnableWindow(hwnd(), FALSE);
  const bool moved = desktop::RecycleFolder(folder);
  EnableWindow(hwnd(), TRUE);
  SetForegroundWindow(hwnd());
  return moved;
}

}  // namespace kestrune
