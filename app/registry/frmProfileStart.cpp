// The browser started with the selection, its folder shown in the file manager, and the first
// tab's line of how large the profile is and when it was last used.
#include <thread>

#include "creation/IniSettings.h"
#include "frmProfile.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Usage.h"
#include "registry/ProfilePlace.h"
#include "registry/ProfileStart.h"
#include "registry/Registry.h"

namespace kestrune {

namespace {

// What a usage worker posts back: the line's parts for the selection of its generation.
struct UsageResult {
  registry::Usage usage;
};

}  // namespace

bool TfrmProfile::NamesDefaultInstall() const { return ComboName().Text() == registry::kDefaultInstallName; }

std::wstring TfrmProfile::DefaultBrowserFolder() {
  std::wstring browserDir;
  if (desktop::FileExists(mainIniPath)) {
    IniFile ini(mainIniPath);
    browserDir = creation::BrowserFolder(creation::IniSettings(ini));
  }
  return registry::BrowserFolderOr(browserDir, installDir);
}

void TfrmProfile::btnStartClick() { StartProfile(ComboName().Text()); }

void TfrmProfile::StartProfile(const std::wstring& name) {
  auto refuse = [this](const std::wstring& text) {
    services().Message(hwnd(), text, ui::MsgKind::Warning, ui::MsgButtons::Ok);
  };
  registry::StartCommand command;
  if (name == registry::kDefaultInstallName) {
    command = registry::StartCommandFor(DefaultBrowserFolder(), L"");
  } else if (Registered(name)) {
    const ProfilePlace place = PlaceOf(name);
    if (!desktop::FileExists(place.settingsFile))
      return refuse(Compose(lang::Msg::StartNoSettingsLead, DisplayPath(place.settingsFile), lang::Msg::StartNoSettingsTail));
    command = registry::StartCommandFor(place.browserDir, place.settingsFile);
  } else {
    return refuse(Message(lang::Msg::NoProfileSelected));
  }
  if (!desktop::FileExists(command.program))
    return refuse(Compose(lang::Msg::StartNoBrowserLead, DisplayPath(command.program), lang::Msg::StartNoBrowserTail));
  // The browser keeps its settings file to itself while it runs; starting it changes nothing
  // here, so no running copy stands in the way.
  unsigned long error = 0;
  if (!desktop::StartDetached(command, error))
    throw Error(Message(lang::Msg::StartNoBrowserLead) + DisplayPath(command.program) + L"\"", error);
}

void TfrmProfile::Start1Click() {
  if (NamesRegisteredProfile() || NamesDefaultInstall()) btnStartClick();
}

void TfrmProfile::OpenFolder1Click() {
  std::wstring folder, file;
  if (NamesDefaultInstall()) {
    // The default install's settings file stands in the install folder.
    folder = installDir;
    file = mainIniPath;
  } else if (NamesRegisteredProfile()) {
    const ProfilePlace place = PlaceOf(ComboName().Text());
    folder = place.profileDir;
    if (desktop::FileExists(place.settingsFile)) file = place.settingsFile;
  } else {
    return;
  }
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  if (const HRESULT hr = services().ShowInFolder(hwnd(), folder, file); FAILED(hr))
    throw Error(Compose(lang::Msg::ShowFolderLead, DisplayPath(folder), lang::Msg::ShowFolderTail),
                static_cast<unsigned long>(hr));
}

void TfrmProfile::ShowUsage() {
  // Whatever is under way is for an earlier selection now.
  ++usage.generation;
  if (usage.stop) usage.stop->store(true);
  usage.stop.reset();
  if (!Has(L"lblUsage")) return;
  (*this)[L"lblUsage"].SetCaption(L"");

  registry::Selected selected = registry::Selected::Nothing;
  if (NamesDefaultInstall() && HasDefaultInstall())
    selected = registry::Selected::DefaultInstall;
  else if (NamesRegisteredProfile())
    selected = registry::Selected::Profile;
  const registry::UsageWanted wanted = registry::UsageFor(selected);
  if (!wanted.size && !wanted.lastUsed) return;

  std::wstring folder, file = mainIniPath;
  if (selected == registry::Selected::Profile) {
    // A registry that cannot be read leaves the line empty: the tabs' loads say why.
    try {
      const ProfilePlace place = PlaceOf(ComboName().Text());
      folder = place.profileDir;
      file = place.settingsFile;
    } catch (const Error&) {
      return;
    }
  }
  // Off the window's thread: a large folder takes its time, and the user goes on typing.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  usage.stop = stop;
  const HWND window = hwnd();
  const WPARAM generation = usage.generation;
  std::thread([=] {
    try {
      auto result = std::make_unique<UsageResult>();
      if (wanted.size)
        if (const auto bytes = desktop::FolderSize(folder, *stop)) result->usage.size = desktop::ByteSizeText(*bytes);
      if (stop->load()) return;
      if (wanted.lastUsed) result->usage.lastUsed = desktop::LastWriteText(file);
      if (PostMessageW(window, kUsageMessage, generation, reinterpret_cast<LPARAM>(result.get()))) result.release();
    } catch (...) {
      // Out of memory on the way: the line stays empty.
    }
  }).detach();
}

void TfrmProfile::UsageFound(WPARAM generation, LPARAM result) {
  const std::unique_ptr<UsageResult> found(reinterpret_cast<UsageResult*>(result));
  // A result for an earlier selection is dropped.
  if (generation != usage.generation || !Has(L"lblUsage")) return;
  (*this)[L"lblUsage"].SetCaption(
      registry::UsageLine(found->usage, dialogTexts.usageSizeLabel, dialogTexts.usageLastUsedLabel));
}

}  // namespace kestrune
