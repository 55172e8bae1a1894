// The profiles the browser is running: looked for before a profile is deleted, renamed or written.
#include "creation/IniSettings.h"
#include "frmProfile.h"
#include "platform/Desktop.h"
#include "platform/Folders.h"
#include "platform/Processes.h"
#include "registry/ProfilePlace.h"
#include "registry/Registry.h"
#include "registry/RunningProfiles.h"
#include "settings/CustomSettings.h"

namespace kestrune {

bool TfrmProfile::BrowserRunsWith(const std::wstring& name) {
  registry::ProfileQuery query;
  std::wstring browserDir;
  if (desktop::FileExists(mainIniPath)) {
    IniFile ini(mainIniPath);
    browserDir = creation::BrowserFolder(creation::IniSettings(ini));
  }
  browserDir = registry::BrowserFolderOr(browserDir, installDir);
  query.base = browserDir;
  query.browserProgram = browserDir + L"\\Opera.exe";
  query.defaultInstall = name == registry::kDefaultInstallName;
  if (query.defaultInstall) {
    if (HasDefaultInstall()) query.settingsFiles.push_back(mainIniPath);
  } else {
    // Where the tabs find its settings file, and where the registry says its folder is.
    query.settingsFiles.push_back(settings::SettingsFileOf(installDir, mainIniPath, name, [](const std::wstring&) { return true; }));
    query.settingsFiles.push_back(settings::SettingsFileOf(installDir, mainIniPath, name, [](const std::wstring&) { return false; }));
    if (desktop::FileExists(installDir + L"Profiles.ini")) {
      const IniFile registry(installDir + L"Profiles.ini");
      const std::wstring folder = registry.ReadString(name, L"Profile Path", L"");
      if (!folder.empty())
        for (const std::wstring& file : registry::BothSettingsFiles(registry::AtFolder(folder)))
          query.settingsFiles.push_back(file);
    }
  }
  for (const desktop::RunningProgram& p : desktop::ProgramsNamed(L"Opera.exe"))
    if (registry::RunsProfile({p.program, p.commandLine, p.currentDirectory}, query, desktop::LongPath)) return true;
  return false;
}

bool TfrmProfile::RefusedWhileRunning(const std::wstring& name) {
  if (!BrowserRunsWith(name)) return false;
  services().Message(hwnd(), Compose(lang::Msg::BrowserRunsLead, name, lang::Msg::BrowserRunsRefused),
                     ui::MsgKind::Warning, ui::MsgButtons::Ok);
  return true;
}

bool TfrmProfile::GoAheadWhileRunning(const std::wstring& name) {
  if (!BrowserRunsWith(name)) return true;
  return services().Message(hwnd(), Compose(lang::Msg::BrowserRunsLead, name, lang::Msg::BrowserRunsAsk),
                            ui::MsgKind::Confirm, ui::MsgButtons::YesNoDefaultNo) == IDYES;
}

}  // namespace kestrune
