// New-profile creation: the Manage Profiles tab and its Apply.
#include <algorithm>

#include "creation/CreationPlan.h"
#include "creation/IniSettings.h"
#include "creation/NameCheck.h"
#include "creation/SettingsTables.h"
#include "frmProfile.h"
#include "lang/UiTexts.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Copy.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Perform.h"
#include "platform/Shortcut.h"
#include "registry/ProfilePlace.h"
#include "registry/Registry.h"
#include "ui/GroupBox.h"

namespace kestrune {

using ui::Kind;

namespace {

// Group boxes stand in two columns; each option is a caption-less button with its label beside it.
constexpr int kRowPitch = 17;
constexpr int kBoxTop = 17;     // from a box's top to its first row
constexpr int kBoxBottom = 4;   // below its last row

struct Box {
  const wchar_t* name;
  int x, y, w, rows;
};

int BoxHeight(int rows) { return kBoxTop + rows * kRowPitch + kBoxBottom; }

// The rows of one option: its label first (its marked letter then moves to the option), then the
// button itself.
// `chosen`: the option the tab starts with (every profile gets its shortcut, also while the launcher's
// check box stays hidden).
void AddOption(std::vector<ui::ControlLayout>& rows, const Box& box, int row, Kind kind, const wchar_t* name,
               const wchar_t* label, bool chosen = false) {
  const int y = box.y + kBoxTop + row * kRowPitch;
  rows.push_back({Kind::Label, label, L"tabProfiles", box.x + 28, y + 2, box.w - 34, 14, L""});
  rows.push_back({kind, name, L"tabProfiles", box.x + 10, y, 16, kRowPitch, L"", 0, chosen});
}

void AddBox(std::vector<ui::ControlLayout>& rows, const Box& box) {
  // A group starts at its box: the radio buttons inside exclude each other only.
  rows.push_back({Kind::GroupBox, box.name, L"tabProfiles", box.x, box.y, box.w, BoxHeight(box.rows), L"", WS_GROUP});
}

}  // namespace

std::vector<ui::ControlLayout> ProfilesPageLayout() {
  // Left column below the name field, right column from the top of the page.
  const Box browser{L"GBBrowsCon", 8, 52, 246, 4};
  const Box mail{L"GBEmail", 8, browser.y + BoxHeight(browser.rows) + 4, 246, 2};
  const Box cache{L"GBCache", 8, mail.y + BoxHeight(mail.rows) + 4, 246, 2};
  const Box bookmarks{L"GBBookMark", 260, 4, 243, 3};
  const Box contacts{L"GBContList", 260, bookmarks.y + BoxHeight(bookmarks.rows) + 4, 243, 4};
  const Box misc{L"GBMisc1", 260, contacts.y + BoxHeight(contacts.rows) + 4, 243, 3};

  std::vector<ui::ControlLayout> rows = {
      {Kind::Label, L"LblNewPro", L"tabProfiles", 8, 8, 240, 16, L"New Profile Name"},
  };
  AddBox(rows, browser);
  AddOption(rows, browser, 0, Kind::Radio, L"RdCopyEssential", L"lblCopyEssential", true);
  AddOption(rows, browser, 1, Kind::Radio, L"RdCopyAll", L"lblCopyAll");
  AddOption(rows, browser, 2, Kind::CheckBox, L"ChkPersonal", L"lblPersonal");
  AddOption(rows, browser, 3, Kind::CheckBox, L"ChkAdPrefs", L"lblAdPrefs");
  AddBox(rows, mail);
  AddOption(rows, mail, 0, Kind::Radio, L"RdNewMail", L"lblNewMail", true);
  AddOption(rows, mail, 1, Kind::Radio, L"RdShareMail", L"lblShareMail");
  AddBox(rows, cache);
  AddOption(rows, cache, 0, Kind::Radio, L"RdNewCache", L"lblNewCache", true);
  AddOption(rows, cache, 1, Kind::Radio, L"RdShareCache", L"lblShareCache");
  AddBox(rows, bookmarks);
  AddOption(rows, bookmarks, 0, Kind::Radio, L"RdCopyCurrent", L"lblCopyCurrent", true);
  AddOption(rows, bookmarks, 1, Kind::Radio, L"RdUseSame", L"lblUseSame");
  AddOption(rows, bookmarks, 2, Kind::Radio, L"RdNewBlank", L"lblNewBlank");
  AddBox(rows, contacts);
  AddOption(rows, contacts, 0, Kind::Radio, L"RdNewContacts", L"lblNewContacts", true);
  AddOption(rows, contacts, 1, Kind::Radio, L"RdShareContacts", L"lblShareContacts");
  AddOption(rows, contacts, 2, Kind::Radio, L"ChkContacts", L"lblContacts");
  AddOption(rows, contacts, 3, Kind::CheckBox, L"ChkIM", L"lblIM");
  AddBox(rows, misc);
  AddOption(rows, misc, 0, Kind::CheckBox, L"ChkOpWin", L"lblOpWin");
  AddOption(rows, misc, 1, Kind::CheckBox, L"chkNewBut", L"lblNewBut", true);
  AddOption(rows, misc, 2, Kind::CheckBox, L"chkLink", L"lblLink", true);
  // The profile the new one takes its own settings and data from, below the right column.
  const int copyFromTop = misc.y + BoxHeight(misc.rows) + 3;
  rows.push_back({Kind::Label, L"lblCopyFrom", L"tabProfiles", misc.x + 2, copyFromTop + 3, 70, 14, L"Copy From"});
  rows.push_back({Kind::Combo, L"ComboCopyFrom", L"tabProfiles", misc.x + 74, copyFromTop, misc.w - 74, 21, L"", CBS_DROPDOWNLIST});
  // The selection's folder size and last use, filled in when worked out.
  rows.push_back({Kind::Label, L"lblUsage", L"tabProfiles", 10, 274, 489, 14, L""});
  // The buttons start a group of their own, so the last box's radio buttons end before them.
  rows.push_back({Kind::Button, L"btnStart", L"tabProfiles", 14, 292, 75, 25, L"&Start", WS_GROUP});
  rows.push_back({Kind::Button, L"btnRename", L"tabProfiles", 96, 292, 75, 25, L"&Rename"});
  rows.push_back({Kind::Button, L"btnDelete", L"tabProfiles", 178, 292, 75, 25, L"&Delete"});
  rows.push_back({Kind::Button, L"btnOK", L"tabProfiles", 260, 292, 75, 25, L"OK"});
  rows.push_back({Kind::Button, L"btnApply", L"tabProfiles", 342, 292, 75, 25, L"Apply"});
  rows.push_back({Kind::Button, L"btnExit", L"tabProfiles", 424, 292, 75, 25, L"&Exit"});
  return rows;
}

namespace {

// Each option with its label, for the clicks on the labels.
constexpr std::pair<const wchar_t*, const wchar_t*> kOptions[] = {
    {L"RdCopyEssential", L"lblCopyEssential"}, {L"RdCopyAll", L"lblCopyAll"},
    {L"ChkPersonal", L"lblPersonal"},          {L"ChkAdPrefs", L"lblAdPrefs"},
    {L"RdNewMail", L"lblNewMail"},             {L"RdShareMail", L"lblShareMail"},
    {L"RdCopyCurrent", L"lblCopyCurrent"},     {L"RdUseSame", L"lblUseSame"},
    {L"RdNewBlank", L"lblNewBlank"},           {L"RdNewContacts", L"lblNewContacts"},
    {L"RdShareContacts", L"lblShareContacts"}, {L"ChkContacts", L"lblContacts"},
    {L"ChkIM", L"lblIM"},                      {L"RdNewCache", L"lblNewCache"},
    {L"RdShareCache", L"lblShareCache"},       {L"ChkOpWin", L"lblOpWin"},
    {L"chkNewBut", L"lblNewBut"},              {L"chkLink", L"lblLink"},
};

}  // namespace

void TfrmProfile::WireCreation() {
  FillCopyFrom();
  for (const wchar_t* box : {L"GBBrowsCon", L"GBEmail", L"GBCache", L"GBBookMark", L"GBContList", L"GBMisc1"})
    ui::PaintGroupBoxWhole((*this)[box]);
  for (const auto& [option, label] : kOptions) {
    // A click on the label is a click on its option: a radio button is chosen (and its group's
    // others cleared), a check box toggles, and the focus goes there as from the keyboard.
    HWND button = (*this)[option].hwnd();
    (*this)[label].OnClick = [button] {
      if (IsWindowEnabled(button) && IsWindowVisible(button)) SendMessageW(button, BM_CLICK, 0, 0);
    };
  }
}

std::wstring TfrmProfile::NameRefusedAmongOthers(const std::wstring& name, const std::wstring& except) const {
  std::vector<std::wstring> registered = ComboName().Items();
  registered.erase(std::remove_if(registered.begin(), registered.end(),
                                  [&](const std::wstring& n) {
                                    return n == registry::kDefaultInstallName || (!except.empty() && n == except);
                                  }),
                   registered.end());
  static const std::vector<std::wstring> none;
  return creation::NameRefusal(name, registered, AnsiCharset(), messages ? *messages : none);
}

std::string TfrmProfile::UpDateProIni(const std::wstring& name, const std::wstring& operaPath,
                                      const std::wstring& profilePath) {
  // Profiles.ini as it will be with the entry: read now, written whole once the profile is made.
  ini::Document registry(files::BytesToRewrite(registryPath), AnsiCharset());
  registry::EnterProfile(registry, registryPath, installDir, name, operaPath, profilePath);
  return registry.bytes();
}

TfrmProfile::CreationOptions TfrmProfile::ReadCreationOptions() const {
  auto checked = [this](const wchar_t* name) { return Get<ui::CheckBox>(name).Checked(); };
  CreationOptions o;
  o.name = ComboName().Text();
  if (Has(L"ComboCopyFrom")) o.copyFrom = Get<ui::ComboBox>(L"ComboCopyFrom").Text();
  o.copyAll = checked(L"RdCopyAll");
  o.personal = checked(L"ChkPersonal");
  o.adPrefs = checked(L"ChkAdPrefs");
  o.shareMail = checked(L"RdShareMail");
  o.newCache = checked(L"RdNewCache");
  o.bookmarks = checked(L"RdUseSame")    ? creation::Bookmarks::UseSame
                : checked(L"RdNewBlank") ? creation::Bookmarks::NewBlank
                                         : creation::Bookmarks::CopyCurrent;
  o.contacts = checked(L"ChkContacts")       ? creation::Contacts::CopyCurrent
               : checked(L"RdShareContacts") ? creation::Contacts::UseSame
                                             : creation::Contacts::NewBlank;
  o.im = checked(L"ChkIM");
  o.windowSetup = checked(L"ChkOpWin");
  o.newButtonFile = checked(L"chkNewBut");
  o.link = checked(L"chkLink");
  return o;
}

void TfrmProfile::btnApplyClick() { CreateProfile(ReadCreationOptions()); }

void TfrmProfile::CreateProfile(const CreationOptions& options) {
  if (RefusedReadOnlyInstall()) return;
  auto warn = [this](const std::wstring& text) {
    services().Message(hwnd(), text, ui::MsgKind::Warning, ui::MsgButtons::Ok);
  };
  auto fail = [this](const std::wstring& text) {
    services().Message(hwnd(), text, ui::MsgKind::Error, ui::MsgButtons::Ok);
  };

  // The name, as typed.
  const std::wstring& name = options.name;
  if (const std::wstring refused = NameRefusedAmongOthers(name, {}); !refused.empty()) return warn(refused);

  // The default install.
  profileIniPath = mainIniPath;
  if (!desktop::FileExists(profileIniPath))
    return fail(Message(lang::Msg::InstallHere) + L" " + Message(lang::Msg::Reinstall));

  // The paths the name goes into must fit, and its folder must be new, before anything is decided
  // or written.
  const bool newButtonFile = options.newButtonFile;
  const bool link = options.link;
  {
    IniScope source(profileIni, profileIniPath);
    const creation::IniSettings settings(*source);
    creation::NameFolders folders;
    folders.browserDir = creation::BrowserFolder(settings);
    if (newButtonFile) folders.buttonDir = settings.Read(L"USER PREFS", L"Button Directory", L"");
    if (link) folders.desktopDir = shell::DesktopFolder();
    if (!creation::PathsFit(name, folders)) return warn(Message(lang::Msg::PathTooLong));
    // A folder of that name (restored from the recycle bin, left by an earlier profile) holds
    // someone's bookmarks and settings: it is never written into. File > Update adopts it.
    const std::wstring folder = registry::BelowBrowserFolder(folders.browserDir, name).folder;
    if (!folders.browserDir.empty() && GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
      return warn(Compose(lang::Msg::FolderExistsLead, DisplayPath(folder), lang::Msg::FolderExistsTail));
  }

  // From here on OK closes the program, also when the browser is missing. The browser folder and
  // every source value are read before anything is written.
  closeAfterApply = true;
  creation::SourceValues source;
  // The user's own settings and data come from the profile chosen under Copy From.
  const std::optional<ProfilePlace> copyFrom = CopyFromProfile(options.copyFrom);
  {
    IniScope ini(profileIni, profileIniPath);
    const creation::IniSettings settings(*ini);
    const std::wstring browserDir = creation::BrowserFolder(settings);
    if (!desktop::FileExists(browserDir + L"\\Opera.exe")) return fail(Message(lang::Msg::NoOperaExe));
    IniFile fromFile(copyFrom ? copyFrom->settingsFile : mainIniPath);
    creation::IniSettings from(fromFile);
    source = creation::ReadTableA(settings, options.personal, AnsiCharset(), copyFrom ? &from : nullptr);
    if (copyFrom) source.copyFromDir = copyFrom->profileDir;
  }
  buttons.dir = source.Row(42);
  buttons.set = source.Row(43);

  creation::CreationRequest request;
  request.paths = creation::PathsFor(source, name);
  const creation::CreationPaths& paths = request.paths;
  creation::CreationChoices& choices = request.choices;
  choices.name = name;
  choices.date = clock::ShortDate();
  choices.copyPersonal = options.personal;
  choices.newButtonFile = newButtonFile;
  choices.newCache = options.newCache;
  choices.shareMail = options.shareMail;
  choices.contacts = options.contacts;
  choices.bookmarks = options.bookmarks;
  request.copyAll = options.copyAll;
  request.copyWindowSetup = options.windowSetup;
  request.copyIm = options.im;
  request.copyAdPrefs = options.adPrefs;
  if (request.copyAll) {
    const std::wstring from = copyFrom ? copyFrom->settingsFile : mainIniPath;
    if (!files::ReadAll(from, request.copiedSettings)) throw CannotOpen(from, GetLastError());
    if (copyFrom) request.copyFromDir = copyFrom->profileDir;
  }
  // The profile's own button file, in the folder all profiles share.
  if (newButtonFile) {
    buttons.filePath = paths.buttonFile;
    buttons.copyPath = paths.buttonCopy;
    buttons.set = registry::OwnButtonFile(name);
  }
  // The desktop shortcut starts the browser on the new settings file, quoted as one argument.
  if (link)
    request.shortcut = {shell::DesktopFolder() + L"\\" + name + L".lnk",
                        {source.browserDir + L"\\Opera.exe", L"\"" + paths.settingsFile + L"\"", source.browserDir}};
  request.source = std::move(source);

  // Profiles.ini must be able to take the entry before anything is made: a profile made but never
  // registered would be missing from the selector. The entry is made now, from one reading of the
  // file, and written last.
  registryPath = installDir + L"Profiles.ini";
  request.registryPath = registryPath;
  request.registryBytes = UpDateProIni(name, request.source.browserDir, paths.profileDir);
  files::RefuseReadOnly(registryPath);
  files::RefuseUnwritable(registryPath);

  const files::Plan plan = creation::CreationSteps(request, AnsiCharset(),
                                                   {desktop::FileExists, desktop::FolderExists, desktop::LongPath});
  profileIniPath = paths.settingsFile;
  Undo undo;
  const files::Outcome outcome = files::Perform(plan, undo);
  if (!outcome.done) std::rethrow_exception(outcome.error);

  // Success is told only once the profile is registered.
  services().Message(hwnd(), Compose(lang::Msg::CreatedLead, name, lang::Msg::CreatedTail), ui::MsgKind::Information,
                     ui::MsgButtons::Ok);
  // The new profile stays chosen, so that the next tab edits it rather than the default install.
  AddToCombo(name);
}

}  // namespace kestrune
