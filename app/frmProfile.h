#pragma once
// The main window: three tabs under one profile selector, the main menu, and the state that the
// subsystems share. Its methods live in the folder of the subsystem they belong to.

#include <map>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "creation/NameCheck.h"
#include "creation/SettingsTables.h"
#include "ini/IniDocument.h"
#include "ini/IniFile.h"
#include "lang/UiTexts.h"
#include "platform/Plan.h"
#include "platform/Undo.h"
#include "registry/RunningProfiles.h"
#include "settings/CustomSettings.h"
#include "toolbar/ButtonFile.h"
#include "ui/Form.h"

namespace kestrune {

class TfrmUpdate;
class TfrmNewButton;

// Opens one of the window's accessor fields for the length of a scope: they never stay open
// between events, also when a handler stops with an error.
class IniScope {
 public:
  IniScope(std::optional<IniFile>& slot, const std::wstring& path) : slot_(slot) { slot_.emplace(path); }
  ~IniScope() { slot_.reset(); }
  IniScope(const IniScope&) = delete;
  IniScope& operator=(const IniScope&) = delete;
  IniFile* operator->() const { return &*slot_; }
  IniFile& operator*() const { return *slot_; }

 private:
  std::optional<IniFile>& slot_;
};

class TfrmProfile : public ui::Form {
 public:
  // `programPath`: the running program's file, whose folder is the install folder.
  TfrmProfile(ui::Services& services, std::wstring programPath);
  ~TfrmProfile() override;

  // Creates the window, hidden, and runs FormCreate. `shownPageFirst`: only the page the window
  // opens on gets its controls now; the others when shown or when BuildPagesLater's message comes.
  void CreateAll(bool shownPageFirst = false);
  // Posts the making of the pages still without controls, to follow once the window is painted.
  void BuildPagesLater();

  // Shared state, in the order the other parts know it.
  // Set by an Apply that went through: OK then closes the program.
  bool closeAfterApply = false;
  std::wstring attnRed, attnGreen, attnBlue;
  std::wstring installDir;
  // The default install's settings file (Opera6.ini, else Opera.ini); empty when it has neither.
  std::wstring mainIniPath;
  bool HasDefaultInstall() const { return !mainIniPath.empty(); }
  std::optional<IniFile> registryIni;
  std::optional<IniFile> profileIni;
  std::wstring profileIniPath;
  std::wstring registryPath;
  // The button file of the selection and the set being edited (toolbar/).
  struct ButtonsState {
    std::wstring dir;       // its "Button Directory"
    std::wstring filePath;  // dir\set
    std::wstring copyPath;  // a new profile's own copy of it
    std::wstring set;       // its "Button Set"
    std::optional<IniFile> ini;
    std::wstring newButtonName;  // chosen in the New Button dialog
    int activeToolbar = 0;       // the list chosen: 1 the full set, 2 the simple set, 0 none
  };
  ButtonsState buttons;
  // The texts the dialogs take from the language file besides their controls' own.
  struct DialogTexts {
    std::wstring cancelCaption, updateCaption, newButtonTitle, updateTitle, aboutTitle, rejectHint, acceptHint,
        addToFullCaption, addToSimpleCaption, homePageCaption;
    std::wstring renameTitle, newNameCaption;  // the rename dialog's title and field label
    std::wstring usageSizeLabel, usageLastUsedLabel;  // before the parts of the first tab's usage line
    std::wstring backupTitle, restoreTitle;           // the archive dialogs' and progress window's titles
  };
  DialogTexts dialogTexts;
  std::wstring fontName;
  unsigned char fontCharset = 0;
  int fontSize = 0;
  std::vector<std::wstring> aboutLines;
  std::vector<std::wstring> updateLines;
  std::optional<std::vector<std::wstring>> messages;  // released when the window closes
  std::vector<std::wstring> buttonNames;

  // The two dialogs live for the whole run; each is built the first time it is needed.
  TfrmUpdate* frmUpdate();
  TfrmNewButton* frmNewButton();
  ui::ComboBox& ComboName() const { return Get<ui::ComboBox>(L"ComboName"); }
  ui::PageControl& PageControl1() const { return Get<ui::PageControl>(L"PageControl1"); }

  // A message's text, empty before the texts are loaded; and a message with a name (or a path)
  // between its two halves.
  const std::wstring& Message(lang::Msg message) const;
  std::wstring Compose(lang::Msg lead, const std::wstring& name, lang::Msg tail) const;

  // Start-up and the main window.
  void FormCreate();
  void FormShow();
  void FormClose();
  void ComboNameChange();
  void btnOKClick();
  void btnExitClick();
  void Close1Click();
  void Update1Click();
  void About1Click();
  bool checkitems() const;

  // The install folder's write access (frmProfileAccess.cpp). Checked at start-up: when the folder
  // refuses writes the user is asked once whether to open it up with the one-time fix, run
  // elevated; without write access every action that writes there is refused.
  struct InstallAccessState {
    bool writable = true;
    unsigned long refusal = 0;  // the system's code of the last refused check
  };
  InstallAccessState installAccess;
  void CheckInstallAccess();
  // True, the user told, when the install folder refuses writes: asked first by every action
  // that writes into it.
  bool RefusedReadOnlyInstall();

  // Registry (registry/).
  // Refills the selector from the registry, showing `selection` when it is listed, else "Opera",
  // and loads both editing tabs for what it shows.
  void AddToCombo(const std::wstring& selection = {});
  // The selector's and Copy From's lists again when Profiles.ini changed since they were filled
  // (another program, such as a command of the command line, made, renamed or deleted a
  // profile); the text and the tabs stay as they are. Run when the window becomes active again.
  void RefreshProfileList();

  // Deletion (registry/).
  void WireDeletion();
  void btnDeleteClick();
  // Deletes the profile `name` as Delete does; `shellAsks`: through the shell's confirmation.
  void DeleteProfile(const std::wstring& name, bool shellAsks = true);

  // The browser running with a profile (registry/): it writes that profile's settings file when it
  // closes. Delete and Rename are refused (true: refused, the user told); an Apply asks first
  // (true: go ahead). A browser whose profile cannot be seen counts as running it.
  registry::Running BrowserRunsWith(const std::wstring& name);
  bool RefusedWhileRunning(const std::wstring& name);
  bool GoAheadWhileRunning(const std::wstring& name);

  // A registered profile's own files (registry/): where the registry says they are, its desktop
  // shortcut made again (File > Create Desktop Shortcut, not offered for "Opera").
  struct ProfilePlace {
    std::wstring browserDir, profileDir, settingsFile;
  };
  ProfilePlace PlaceOf(const std::wstring& name);
  // The same from an accessor of Profiles.ini already open, for many profiles in a row.
  ProfilePlace PlaceOf(const std::wstring& name, const IniFile& registry);
  // True when the selector names a registered profile, not the default install.
  bool NamesRegisteredProfile() const;
  // True when `name` is one of the selector's registered profiles.
  bool Registered(const std::wstring& name) const;
  // Greys the File menu's profile commands unless the selector names a registered profile.
  void OfferProfileCommands();
  void Shortcut1Click();
  // File > Create Desktop Shortcut for the registered profile `name`.
  void MakeShortcut(const std::wstring& name);

  // Starting the browser and showing a profile's folder (registry/): the selected profile's
  // settings file as its shortcut starts it, or the default install alone. Refused with a message
  // when its settings file or Opera.exe is missing.
  void btnStartClick();
  // Start for `name`, a registered profile or "Opera".
  void StartProfile(const std::wstring& name);
  void Start1Click();
  void OpenFolder1Click();
  bool NamesDefaultInstall() const;

  // Backing up a profile into one zip archive and restoring one as a new profile (backup/): the
  // menu commands ask for the archive; the rest is shared with the command line. An empty `name`
  // restores under the archived name; `askName` lets the user type another when it is taken;
  // `withCache` puts the cache in too, `shortcut` gives the restored profile its desktop shortcut.
  void BackUp1Click();
  void Restore1Click();
  void BackUpProfile(const std::wstring& name, const std::wstring& archive, bool withCache);
  void RestoreProfile(const std::wstring& archive, const std::wstring& name, bool shortcut, bool askName = false);
  // The default install's browser folder: its settings file's, else the install folder.
  std::wstring DefaultBrowserFolder();
  // The first tab's usage line: cleared now, filled in by a worker thread for this selection.
  void ShowUsage();
  // A worker's result: shown when `generation` is still the selection's, dropped otherwise.
  void UsageFound(WPARAM generation, LPARAM result);
  static constexpr UINT kUsageMessage = WM_APP + 2;
  struct UsageState {
    WPARAM generation = 0;                    // one more for every selection
    std::shared_ptr<std::atomic<bool>> stop;  // tells the worker under way that it is too late
  };
  UsageState usage;

  // What others hold of a profile (registry/): the settings files of every other registered
  // profile (both editions) and of the default install, which may point into its folder; the
  // desktop's shortcuts that start the browser with it.
  struct SettingsFileOf {
    std::wstring name, path;  // name "Opera" for the default install
  };
  std::vector<SettingsFileOf> SettingsFilesBesides(const std::wstring& name);
  std::vector<std::wstring> ShortcutsStarting(const ProfilePlace& place);
  // A settings file as a document: empty when it does not exist; throws when it cannot be read.
  static ini::Document LoadDocument(const std::wstring& path);

  // A deleted profile's own files outside its folder (registry/): the desktop shortcuts that start
  // the browser with its settings file and its own button file; read before its folder goes.
  std::vector<std::wstring> OwnFilesOf(const std::wstring& name);
  // Hands over what other profiles use inside the folder of the profile `name` before it is
  // deleted: asks (No, the default, stops the deletion), moves each item to its first user and
  // points every user at it. False when the user said No or the hand-over failed (everything put
  // back, the user told). `undo` puts it back should the folder stay; `report` tells what went where.
  bool HandOverShared(const std::wstring& name, const std::wstring& folder, files::Plan& steps,
                      std::vector<std::wstring>& report);
  // The success message of a deletion, naming the files that went to the recycle bin with it.
  std::wstring DeletedMessage(const std::vector<std::wstring>& recycled);
  // The error that names the own files that stayed where they are.
  std::wstring OwnFilesLeftMessage(const std::vector<std::wstring>& own, const std::vector<std::wstring>& recycled);

  // Renaming (registry/): the selector's profile gets the name the rename dialog is given.
  void btnRenameClick();
  // Why a new name cannot be taken, or empty when it can; and where the new name comes from: the
  // old name and the refusal in, the new name out, nothing when the user cancels.
  using NameRefusal = std::function<std::wstring(const std::wstring& typed)>;
  using AskNewName = std::function<std::optional<std::wstring>(const std::wstring& oldName, const NameRefusal& refusal)>;
  // Renames the registered profile `oldName` to the name `ask` gives, with every check and mend
  // of Rename.
  void RenameProfile(const std::wstring& oldName, const AskNewName& ask);
  void Rename1Click();

  // Language file and UI texts; fonts and hints (lang/).
  void GetLang();
  void Bolden();
  void Fonts1Click();
  void HideHints1Click();
  void ShowHints1Click();

  // Creation (creation/).
  void WireCreation();
  void btnApplyClick();
  // The first tab's choices for a new profile; the defaults are the ones the tab starts with.
  struct CreationOptions {
    std::wstring name;
    std::wstring copyFrom;  // the Copy From profile; empty or "Opera" for the default install
    bool copyAll = false, personal = false, adPrefs = false;
    bool shareMail = false, newCache = true;
    creation::Bookmarks bookmarks = creation::Bookmarks::CopyCurrent;
    creation::Contacts contacts = creation::Contacts::NewBlank;
    bool im = false, windowSetup = false, newButtonFile = true, link = true;
  };
  CreationOptions ReadCreationOptions() const;
  // Makes the new profile the options describe, with every check of Apply.
  void CreateProfile(const CreationOptions& options);
  // The Copy From selector (creation/): "Opera", chosen at start, and every registered profile;
  // refilled with the selector, keeping its choice while that is listed.
  void FillCopyFrom();
  // The profile chosen under Copy From; nothing for the default install. Throws when its settings
  // file is gone.
  std::optional<ProfilePlace> CopyFromProfile(const std::wstring& name);
  // Why `name` cannot be a new profile's (or a renamed one's) among the selector's profiles but
  // `except`, in the words of the message list; empty when it can (creation/).
  std::wstring NameRefusedAmongOthers(const std::wstring& name, const std::wstring& except) const;
  // Profiles.ini's bytes with the profile the selector names entered, with its browser and
  // profile folders. Throws when the file cannot be read.
  std::string UpDateProIni(const std::wstring& name, const std::wstring& operaPath, const std::wstring& profilePath);

  // Loads the selection into the Customize tab, then into the Toolbar tab (settings/).
  void ComboChanger();

  // Customize tab (settings/).
  void WireCustomTab();
  // The first half of ComboChanger: the settings file, the toolbar paths and the tab's rows.
  void LoadCustomTab();
  void BtnApplyEditClick();
  void btnOKEditClick();
  void ComboEditWinColButtonClick();
  void ChkSplashClick();
  // The settings file of the selection `name`; none (the empty path) for a text that is no
  // profile name, so that such a text reaches no path.
  std::wstring SettingsFileOfSelection(const std::wstring& name) const;
  // Puts a text on one of the tab's controls unless it shows that text already.
  void ShowText(const wchar_t* control, const std::wstring& text);
  // The tab's own state: the colour dialog `ColDl` keeps its current colour between openings; the
  // texts the program last put on the tab's text controls, each forgotten when the control changes.
  struct CustomTabState {
    COLORREF colDlColor = RGB(0, 0, 255);
    std::map<std::wstring, std::wstring> shown;
    // The rows' values as the last finished load showed them: Apply writes only the rows that differ.
    settings::RowValues loaded;
    // The error that stopped the last load, while no later load has finished: the tab then shows a
    // mix of two selections, and Apply must not write it anywhere.
    std::optional<std::wstring> loadError;
  };
  CustomTabState customTab;

  // Toolbar tab (toolbar/).
  void WireButtonsTab();
  // The second half of ComboChanger: the two button lists.
  void LoadButtonsTab();
  void ListView1Click();
  void ListView2Click();
  void spnSpaceChange();
  void SpinButton1UpClick();
  void SpinButton1DownClick();
  void btnRemoveClick();
  void btnAddClick();
  void btnApplyBtnsClick();
  // Sizes the lists' columns for their titles in the present font: Space After shows its title
  // whole, the button names take the rest.
  void FitButtonColumns();
  // The full set and the simple set.
  ui::ListView& ListView1() const { return Get<ui::ListView>(L"ListView1"); }
  ui::ListView& ListView2() const { return Get<ui::ListView>(L"ListView2"); }
  // What the last load put into the two lists, while nothing has changed them since: a load that
  // would put the same items there again leaves them (a reload runs at every keystroke).
  struct ButtonsTabState {
    bool valid = false;
    toolbar::ButtonSets shown;
    unsigned long changes1 = 0, changes2 = 0;
    std::optional<std::wstring> loadError;  // as the Customize tab's
  };
  ButtonsTabState buttonsTab;

 protected:
  void OnShow() override { FormShow(); }
  void OnClose() override { FormClose(); }
  void OnFirstActivate() override { ComboNameChange(); }
  void OnPageBuilt(ui::Control& page) override;
  void OnPageShown(ui::Control& page) override;
  // The selector and the lists' columns are placed beyond the layout.
  void OnDpiChanged() override { Bolden(); }
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void WireEvents();
  // The events, texts and start state of one page's controls.
  void WirePage(const ui::Control& page);
  // Captions and hints of the language file; `page`: those of its controls only, else all made.
  void ApplyTexts(const ui::Control* page);
  std::map<std::wstring, std::wstring> captions_, hints_;
  // The window's font as the texts of the language file and Profiles.ini give it.
  ui::FontChoice FontOf(const lang::UiTexts& texts) const;
  std::optional<lang::UiTexts> preloadedTexts_;  // read by CreateAll for GetLang
  std::vector<std::wstring> selectorNames_;  // the selector's entries, as AddToCombo last filled it
  // Profiles.ini as it was when the selector was filled: its last write and size.
  files::Stamp listedRegistry_;  // Profiles.ini as the lists were filled from it
  bool activatedBefore_ = false;
  bool launcherFound_ = false;
  bool loadPending_ = false;  // a load of the selection met a page without its controls
  void SetHintsShown(bool shown);

  std::wstring programPath_;
  std::unique_ptr<TfrmUpdate> frmUpdate_;
  std::unique_ptr<TfrmNewButton> frmNewButton_;
};

// The window's layout and menu, made of the frame and one table per page.
const ui::FormLayout& ProfileFormLayout();
std::vector<ui::ControlLayout> ProfilesPageLayout();  // creation/
std::vector<ui::ControlLayout> CustomPageLayout();    // settings/
std::vector<ui::ControlLayout> ButtonsPageLayout();   // toolbar/

}  // namespace kestrune
