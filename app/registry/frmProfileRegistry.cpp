// The profile selector and the registry in Profiles.ini.
#include <algorithm>

#include "frmProfile.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/RecycleFiles.h"
#include "platform/Perform.h"
#include "registry/Deletion.h"
#include "registry/HandOver.h"
#include "registry/Registry.h"

namespace kestrune {

void TfrmProfile::RefreshProfileList() {
  if (registryPath.empty() || !messages || files::StampOf(registryPath) == listedRegistry_) return;
  listedRegistry_ = files::StampOf(registryPath);
  std::vector<std::wstring> names;
  try {
    IniScope registry(registryIni, registryPath);
    names = registry::ProfileNames(*registry, HasDefaultInstall());
  } catch (const std::exception&) {
    return;  // the next action that reads the file says why
  }
  if (names == selectorNames_) return;
  selectorNames_ = names;
  ui::ComboBox& combo = ComboName();
  const std::wstring text = combo.Text();
  combo.SetItems(names);
  const auto listed = std::find(names.begin(), names.end(), text);
  combo.SetItemIndex(listed == names.end() ? -1 : static_cast<int>(listed - names.begin()));
  if (combo.Text() != text) combo.SetText(text);
  FillCopyFrom();
}

void TfrmProfile::AddToCombo(const std::wstring& selection) {
  registryPath = installDir + L"Profiles.ini";
  ui::ComboBox& combo = ComboName();
  std::vector<std::wstring>& names = selectorNames_;
  listedRegistry_ = files::StampOf(registryPath);
  {
    IniScope registry(registryIni, registryPath);
    names = registry::ProfileNames(*registry, HasDefaultInstall());
  }
  // Choosing an item shows its text in the edit field.
  combo.SetItems(names);
  const auto chosen = std::find(names.begin(), names.end(), selection);
  int index = -1;
  std::wstring shown;
  if (!selection.empty() && chosen != names.end()) {
    index = static_cast<int>(chosen - names.begin());
    shown = selection;
  } else if (HasDefaultInstall()) {
    index = combo.Count() - 1;
    shown = registry::kDefaultInstallName;
  }
  combo.SetItemIndex(index);
  if (combo.Text() != shown) combo.SetText(shown);
  FillCopyFrom();
  ComboChanger();
}

// Profile deletion.
void TfrmProfile::WireDeletion() {
  (*this)[L"btnDelete"].OnClick = [this] { btnDeleteClick(); };
  (*this)[L"btnRename"].OnClick = [this] { btnRenameClick(); };
}

void TfrmProfile::btnDeleteClick() { DeleteProfile(ComboName().Text()); }

void TfrmProfile::DeleteProfile(const std::wstring& name, bool shellAsks) {
  if (RefusedReadOnlyInstall()) return;
  if (name == registry::kDefaultInstallName) {
    services().Message(hwnd(), Message(lang::Msg::CannotDeleteOpera), ui::MsgKind::Warning, ui::MsgButtons::Ok);
    return;
  }
  if (name.empty()) {
    services().Message(hwnd(), Message(lang::Msg::NoProfileSelected), ui::MsgKind::Warning, ui::MsgButtons::Ok);
    return;
  }
  registryPath = installDir + L"Profiles.ini";
  if (!desktop::FileExists(registryPath)) return;
  if (RefusedWhileRunning(name)) return;

  bool deleted = false;
  // The profile's own files outside its folder, and those of them that went with it; only a folder
  // that went to the recycle bin takes them along.
  std::vector<std::wstring> ownFiles, recycled, handOverReport, forGood;
  bool recycledFolder = false;
  {
    IniScope registry(registryIni, registryPath);
    const std::wstring path = registry->ReadString(name, L"Profile Path", L"");
    const bool own = registry::IsProfileFolderOf(path, name);
    // Only a profile's own folder may go, and only when the entry can be removed: a count that is
    // not a number, or a Profiles.ini that cannot be written, stops here, before anything has
    // changed.
    if (own) {
      StrToInt(registry->ReadString(L"Profiles", L"ProfileCount", L""));
      files::RefuseReadOnly(registryPath);
    }
    std::wstring shown = DisplayPath(path);
    if (!shown.empty() && shown.back() == L'\\') shown.pop_back();
    if (own && !desktop::FolderExists(path)) {
      // The folder is gone already (deleted by hand, on a drive no longer there): only the entry
      // is left, and it goes when the user says so.
      if (services().Message(hwnd(), Compose(lang::Msg::FolderGoneLead, name, lang::Msg::FolderGoneTail),
                             ui::MsgKind::Confirm, ui::MsgButtons::YesNo) != IDYES)
        return;
      registry->Gather();
      registry->EraseSection(name);
      registry::RemoveDeletedProfile(*registry, name);
      registry->Commit();
      deleted = true;
    } else if (own && !desktop::RecycleBinAvailable(path)) {
      // Without a recycle bin the shell would delete the folder for good: nothing is moved, and
      // the user is told why.
      services().Message(hwnd(), Compose(lang::Msg::NoRecycleBinLead, shown, lang::Msg::NoRecycleBinTail),
                         ui::MsgKind::Error, ui::MsgButtons::Ok);
      return;
    } else if (own) {
      if (RefusedWhileRunning(name)) return;  // again, right before anything goes
      // The entry goes first, in one write, and comes back when the folder stays; so a registered
      // profile always has its folder (a failure or a crash in between leaves at worst an
      // unregistered folder, which File > Update registers again).
      // What other profiles use inside it goes to them first. It and the entry come back, in one
      // undo, when the folder stays.
      files::Plan handOver;
      if (!HandOverShared(name, path, handOver, handOverReport)) return;
      // The browser may have been started while the question was open.
      if (RefusedWhileRunning(name)) return;
      ownFiles = OwnFilesOf(name);  // its settings file says which, so before it goes
      registry->Gather();
      registry->EraseSection(name);
      registry::RemoveDeletedProfile(*registry, name);
      const size_t handOverSteps = handOver.steps.size();
      files::Plan plan = registry::DeletionSteps(std::move(handOver), registryPath, registry->TakeGathered(), path);
      plan.owner = hwnd();
      plan.shellAsks = shellAsks;
      // The shell's box has no owner window; this window takes no clicks meanwhile, as under a
      // modal box, so that a second Delete cannot start inside the first.
      Undo undo;
      EnableWindow(hwnd(), FALSE);
      const files::Outcome outcome = files::Perform(plan, undo);
      EnableWindow(hwnd(), TRUE);
      SetForegroundWindow(hwnd());
      if (!outcome.done) {
        handOverReport.clear();
        if (outcome.failedAt < handOverSteps) {
          services().Message(hwnd(), Message(lang::Msg::HandOverFailed) + L"\n" + outcome.reason, ui::MsgKind::Error,
                             ui::MsgButtons::Ok);
          return;
        }
        if (!outcome.declined) std::rethrow_exception(outcome.error);
      }
      deleted = outcome.done;
      recycledFolder = deleted;
      forGood = outcome.deletedForGood;
      if (deleted) recycled = desktop::RecycleFiles(ownFiles, &forGood);
    }
    if (deleted && !recycledFolder) {
      services().Message(hwnd(), Message(lang::Msg::Deleted), ui::MsgKind::Information, ui::MsgButtons::Ok);
    } else if (deleted) {
      std::wstring text = DeletedMessage(recycled);
      for (const std::wstring& item : forGood)
        text += L"\n" + Compose(lang::Msg::ForGoodLead, DisplayPath(item), lang::Msg::ForGoodTail);
      if (!handOverReport.empty()) text += L"\n" + Message(lang::Msg::HandedOver);
      for (const std::wstring& line : handOverReport) text += L"\n" + line;
      services().Message(hwnd(), text, ui::MsgKind::Information, ui::MsgButtons::Ok);
      if (recycled.size() < ownFiles.size())
        services().Message(hwnd(), OwnFilesLeftMessage(ownFiles, recycled), ui::MsgKind::Error, ui::MsgButtons::Ok);
    } else
      services().Message(hwnd(), Message(lang::Msg::NotDeleted), ui::MsgKind::Error, ui::MsgButtons::Ok);
  }
  if (deleted) AddToCombo();
}

}  // namespace kestrune
