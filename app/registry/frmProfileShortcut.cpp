// A registered profile's desktop shortcut, made again from the File menu.
#include "creation/IniSettings.h"
#include "creation/NameCheck.h"
#include "frmProfile.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Error.h"
#include "platform/RecycleFiles.h"
#include "platform/Shortcut.h"
#include "registry/ProfileFiles.h"
#include "registry/ProfilePlace.h"
#include "registry/Registry.h"

namespace kestrune {

TfrmProfile::ProfilePlace TfrmProfile::PlaceOf(const std::wstring& name) {
  return PlaceOf(name, IniFile(installDir + L"Profiles.ini"));
}

TfrmProfile::ProfilePlace TfrmProfile::PlaceOf(const std::wstring& name, const IniFile& registry) {
  ProfilePlace place;
  place.browserDir = registry.ReadString(name, L"Opera Path", L"");
  place.profileDir = registry.ReadString(name, L"Profile Path", L"");
  // Entries of earlier editions may lack a key: the default install's browser folder then, and
  // the folder creation makes below it.
  if (place.browserDir.empty() && desktop::FileExists(mainIniPath)) {
    IniFile ini(mainIniPath);
    place.browserDir = creation::BrowserFolder(creation::IniSettings(ini));
  }
  place.browserDir = registry::BrowserFolderOr(place.browserDir, installDir);
  if (place.profileDir.empty()) place.profileDir = registry::BelowBrowserFolder(place.browserDir, name).folder;
  while (place.profileDir.size() > 3 && place.profileDir.back() == L'\\') place.profileDir.pop_back();
  place.settingsFile = registry::SettingsFileIn(registry::AtFolder(place.profileDir), desktop::FileExists);
  return place;
}

bool TfrmProfile::NamesRegisteredProfile() const { return Registered(ComboName().Text()); }

bool TfrmProfile::Registered(const std::wstring& name) const {
  if (name.empty() || name == registry::kDefaultInstallName) return false;
  for (const std::wstring& item : ComboName().Items())
    if (item == name) return true;
  return false;
}

void TfrmProfile::OfferProfileCommands() {
  const bool offered = NamesRegisteredProfile();
  for (const wchar_t* item : {L"Rename1", L"Shortcut1", L"BackUp1"})
    if (HasMenu(item)) SetMenuEnabled(item, offered);
  // The default install starts and shows its folder too.
  for (const wchar_t* item : {L"Start1", L"OpenFolder1"})
    if (HasMenu(item)) SetMenuEnabled(item, offered || NamesDefaultInstall());
}

namespace {

// True when the shortcut `link` starts the profile at `place`; one that cannot be read does not.
bool StartsProfileAt(const std::wstring& link, const TfrmProfile::ProfilePlace& place) {
  try {
    return registry::StartsProfile(shell::LoadShortcut(link), place.browserDir, place.settingsFile, desktop::LongPath);
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

void TfrmProfile::Shortcut1Click() {
  if (NamesRegisteredProfile()) MakeShortcut(ComboName().Text());
}

void TfrmProfile::MakeShortcut(const std::wstring& name) {
  if (const creation::NameProblem problem = creation::CheckName(name, AnsiCharset());
      problem != creation::NameProblem::None) {
    services().Message(hwnd(), Message(creation::MessageOf(problem)), ui::MsgKind::Warning, ui::MsgButtons::Ok);
    return;
  }
  const ProfilePlace place = PlaceOf(name);
  if (!desktop::FileExists(place.settingsFile)) {
    services().Message(hwnd(), Compose(lang::Msg::ChangesLead, name, lang::Msg::ChangesNotMade), ui::MsgKind::Error,
                       ui::MsgButtons::Ok);
    return;
  }
  const std::wstring link = shell::DesktopFolder() + L"\\" + name + L".lnk";
  // A shortcut of that name that starts something else may be the user's own: it goes only when
  // they say so, and then to the recycle bin.
  if (desktop::FileExists(link) && !StartsProfileAt(link, place)) {
    if (services().Message(hwnd(), Compose(lang::Msg::ShortcutTakenLead, name, lang::Msg::ShortcutTakenTail),
                           ui::MsgKind::Confirm, ui::MsgButtons::YesNoDefaultNo) != IDYES)
      return;
    if (desktop::RecycleFiles({link}).empty()) throw UnableToWrite(link, GetLastError());
  }
  shell::SaveShortcut(link, registry::ShortcutFor(place.browserDir, place.settingsFile));
  services().Message(hwnd(), Compose(lang::Msg::ShortcutMadeLead, name, lang::Msg::ShortcutMadeTail),
                     ui::MsgKind::Information, ui::MsgButtons::Ok);
}

}  // namespace kestrune
