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

// Gathers the settings files that `name` may stand for and the browser program's path into one
// query, then matches it against the running Opera.exe processes. The answer has a third state
// besides Yes and No, which both callers below treat as a browser that could not be seen well
// enough to rule out.
registry::Running TfrmProfile::BrowserRunsWith(const std::wstring& name) {
  registry::ProfileQuery query;
  std::wstring browserDir;
  if (desktop::FileExists(mainIniPath)) {
    IniFile ini(mainIniPath);
    browserDir = creation::BrowserFolder(creation::IniSettings(ini));
  }
  // Still empty here when there is no main settings file; the folder that comes back then serves
  // as the base for relative paths and as the place of the program.
  browserDir = registry::BrowserFolderOr(browserDir, installDir);
  query.base = browserDir;
  query.browserProgram = browserDir + L"\\Opera.exe";
  query.defaultInstall = name == registry::kDefaultInstallName;
  if (query.defaultInstall) {
    if (HasDefaultInstall()) query.settingsFiles.push_back(mainIniPath);
  } else {
    // Where the tabs find its settings file, and where the registry says its folder is.
    query.settingsFiles.push_back(settings::SettingsFileOf(installDir, mainIniPath, name, [](const std::wstring&) { return true; }));
    // The same lookup with the existence test answering no instead of yes, so that the choice it
    // makes between files is taken both ways, whatever is on the disk now.
    query.settingsFiles.push_back(settings::SettingsFileOf(installDir, mainIniPath, name, [](const std::wstring&) { return false; }));
    if (desktop::FileExists(installDir + L"Profiles.ini")) {
      const IniFile registry(installDir + L"Profiles.ini");
      const std::wstring folder = registry.ReadString(name, L"Profile Path", L"");
      if (!folder.empty())
        for (const std::wstring& file : registry::BothSettingsFiles(registry::AtFolder(folder)))
          query.settingsFiles.push_back(file);
    }
  }
  std::vector<registry::BrowserProcess> processes;
  // The current directory goes along because a relative path on a command line means nothing
  // without it.
  for (const desktop::RunningProgram& p : desktop::ProgramsNamed(L"Opera.exe"))
    processes.push_back({p.program, p.commandLine, p.currentDirectory});
  return registry::WhetherRunning(processes, query, desktop::LongPath);
}

// True means that the user has been told and the caller must stop. An unseen browser refuses as
// well. RenameProfile asks before its dialog and again after it, since the answer holds just for
// the moment it is given.
bool TfrmProfile::RefusedWhileRunning(const std::wstring& name) {
  const registry::Running running = BrowserRunsWith(name);
  if (running == registry::Running::No) return false;
  services().Message(hwnd(),
                     running == registry::Running::Yes
                         ? Compose(lang::Msg::BrowserRunsLead, name, lang::Msg::BrowserRunsRefused)
                         : Message(lang::Msg::UnseenBrowserRefused),
                     ui::MsgKind::Warning, ui::MsgButtons::Ok);
  return true;
}

// The result has the opposite sense to RefusedWhileRunning: true means go on. No is the default
// button, so a stray Enter does not go ahead.
bool TfrmProfile::GoAheadWhileRunning(const std::wstring& name) {
  const registry::Running running = BrowserRunsWith(name);
  if (running == registry::Running::No) return true;
  return services().Message(hwnd(),
                            running == registry::Running::Yes
                                ? Compose(lang::Msg::BrowserRunsLead, name, lang::Msg::BrowserRunsAsk)
                                : Message(lang::Msg::UnseenBrowserAsk),
                            ui::MsgKind::Confirm, ui::MsgButtons::YesNoDefaultNo) == IDYES;
}

}  // namespace kestrune
