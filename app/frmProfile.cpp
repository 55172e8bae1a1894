#include "frmProfile.h"

#include "about/AboutBox.h"
#include "platform/Desktop.h"
#include "platform/GrantAccess.h"
#include "platform/VirtualStore.h"
#include "toolbar/frmNewButton.h"
#include "upgrade/frmUpdate.h"

namespace kestrune {

using ui::Kind;

const ui::FormLayout& ProfileFormLayout() {
  // Layout pixels, which grow with the font. Page contents are relative to their page; the page
  // area starts below the tabs.
  static const ui::FormLayout layout = [] {
    ui::FormLayout l{
        L"frmProfile",
        515,
        356,
        ui::kFixedSingleWithMinimize,
        {
            {Kind::PageControl, L"PageControl1", nullptr, 0, 0, 515, 356},
            {Kind::Page, L"tabProfiles", L"PageControl1", 0, 0, 0, 0},
            {Kind::Page, L"tabCustom", L"PageControl1", 0, 0, 0, 0},
            {Kind::Page, L"tabButtons", L"PageControl1", 0, 0, 0, 0},
        },
        {
            {L"File1", nullptr, nullptr, true},
            {L"Update1", L"File1", L"Update Profiles Made with a Previous Version", true},
            {L"Restore1", L"File1", L"Make a new Profile from a backup archive", true},
            {L"HideHints1", L"File1", L"Don't Show Hints like this", true},
            {L"ShowHints1", L"File1", nullptr, false},
            {L"Fonts1", L"File1", nullptr, true},
            {nullptr, L"File1", nullptr, true},
            {L"Start1", L"File1", nullptr, true},
            {L"OpenFolder1", L"File1", nullptr, true},
            {L"BackUp1", L"File1", L"Write the selected Profile into one zip archive", true},
            {L"Rename1", L"File1", L"Give the selected Profile another name", true},
            {L"Shortcut1", L"File1", L"Make the desktop shortcut of the selected Profile again", true},
            {nullptr, L"File1", nullptr, true},
            {L"Close1", L"File1", L"Close Kestrune", true},
            {L"Help1", nullptr, nullptr, true},
            {L"About1", L"Help1", nullptr, true},
        }};
    for (auto page : {ProfilesPageLayout, CustomPageLayout, ButtonsPageLayout}) {
      auto rows = page();
      l.controls.insert(l.controls.end(), rows.begin(), rows.end());
    }
    // The selector stands on the window itself, above all three pages.
    l.controls.push_back({Kind::Combo, L"ComboName", nullptr, 12, 50, 250, 21});
    return l;
  }();
  return layout;
}

TfrmProfile::TfrmProfile(ui::Services& services, std::wstring programPath)
    : ui::Form(services), programPath_(std::move(programPath)) {}

TfrmProfile::~TfrmProfile() {
  if (usage.stop) usage.stop->store(true);
}

namespace {

constexpr UINT kBuildPagesMessage = WM_APP + 1;

// The page that a stored "Active Tab" opens: any other value opens the Customize tab.
const wchar_t* ShownPage(const std::wstring& stored) {
  if (stored == L"tabProfiles") return L"tabProfiles";
  if (stored == L"tabButtons") return L"tabButtons";
  return L"tabCustom";
}

}  // namespace

void TfrmProfile::CreateAll(bool shownPageFirst) {
  // The texts first: the controls are made in the font they show. Should the files fail to read
  // here, FormCreate reads them again and shows why.
  const std::wstring folder = desktop::FolderOf(programPath_);
  // From here on the files of the install are read and written where the browser has them.
  files::SetVirtualStore(folder, access::LocalAppData());
  std::wstring tab = L"tabProfiles";
  try {
    const IniFile language(folder + L"Vazozur.ini");
    IniScope registry(registryIni, folder + L"Profiles.ini");
    preloadedTexts_ = lang::LoadUiTexts(language, *registry);
    tab = ShownPage(registry->ReadString(L"General", L"Active Tab", L"tabProfiles"));
    SetFont(FontOf(*preloadedTexts_));
  } catch (const std::exception&) {
    preloadedTexts_.reset();
  }
  // Only the page FormShow will open gets its controls now, when asked; the Toolbar tab loads from
  // the paths that the Customize tab's load finds, so it comes with that tab.
  std::vector<std::wstring> later;
  if (shownPageFirst)
    for (const wchar_t* page : {L"tabProfiles", L"tabCustom", L"tabButtons"})
      if (page != tab && !(tab == L"tabButtons" && std::wstring(page) == L"tabCustom")) later.push_back(page);
  Create(ProfileFormLayout(), nullptr, true, later);
  WireEvents();
  // As with any handler, an error stops FormCreate where it is; the window opens all the same.
  Guard([this] { FormCreate(); });
}

TfrmUpdate* TfrmProfile::frmUpdate() {
  if (!frmUpdate_) frmUpdate_ = std::make_unique<TfrmUpdate>(*this);
  return frmUpdate_.get();
}

TfrmNewButton* TfrmProfile::frmNewButton() {
  if (!frmNewButton_) frmNewButton_ = std::make_unique<TfrmNewButton>(*this);
  return frmNewButton_.get();
}

void TfrmProfile::BuildPagesLater() { PostMessageW(hwnd(), kBuildPagesMessage, 0, 0); }

LRESULT TfrmProfile::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITMENUPOPUP) OfferProfileCommands();
  if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
    // The window opens on what FormCreate read; and an action under way (a deletion whose shell
    // box just closed, before it puts Profiles.ini back) refills the lists itself.
    if (activatedBefore_ && GuardDepth() <= 1 && IsWindowEnabled(hwnd())) RefreshProfileList();
    activatedBefore_ = true;
  }
  if (msg == kUsageMessage) {
    UsageFound(wp, lp);
    return 0;
  }
  if (msg != kBuildPagesMessage) return Form::WndProc(msg, wp, lp);
  Guard([this] { BuildAllPages(); });
  if (loadPending_) {
    loadPending_ = false;
    Guard([this] { ComboChanger(); });
  }
  return 0;
}

namespace {

// The button that Enter presses on each page: its Apply.
const wchar_t* ApplyButtonOf(const std::wstring& page) {
  if (page == L"tabProfiles") return L"btnApply";
  if (page == L"tabCustom") return L"btnApplyEdit";
  return L"btnApplyBtns";
}

}  // namespace

void TfrmProfile::OnPageShown(ui::Control& page) {
  if (Has(ApplyButtonOf(page.name()))) SetDefaultButton((*this)[ApplyButtonOf(page.name())]);
}

void TfrmProfile::OnPageBuilt(ui::Control& page) {
  WirePage(page);
  ApplyTexts(&page);
  Bolden();
  if (loadPending_) BuildPagesLater();  // made on its way to the screen: the load follows at once
}

void TfrmProfile::WirePage(const ui::Control& page) {
  if (page.name() == L"tabProfiles") {
    (*this)[L"chkLink"].SetVisible(launcherFound_);
    (*this)[L"lblLink"].SetVisible(launcherFound_);
    (*this)[L"btnOK"].OnClick = [this] { btnOKClick(); };
    (*this)[L"btnApply"].OnClick = [this] {
      // A refused name is typed again: the focus goes back to the selector.
      closeAfterApply = false;
      btnApplyClick();
      if (!closeAfterApply) FocusControl(ComboName());
    };
    (*this)[L"btnExit"].OnClick = [this] { btnExitClick(); };
    (*this)[L"btnStart"].OnClick = [this] { btnStartClick(); };
    WireCreation();
    ShowUsage();
    WireDeletion();
  } else if (page.name() == L"tabCustom") {
    (*this)[L"btnExit2"].OnClick = [this] { btnExitClick(); };
    WireCustomTab();
  } else if (page.name() == L"tabButtons") {
    (*this)[L"btnExit3"].OnClick = [this] { btnExitClick(); };
    WireButtonsTab();
  }
}

void TfrmProfile::WireEvents() {
  ComboName().OnChange = [this] { ComboNameChange(); };
  SetActiveControl(ComboName());  // a user who starts the program and types, types a name
  Menu(L"Update1").OnClick = [this] { Update1Click(); };
  Menu(L"HideHints1").OnClick = [this] { HideHints1Click(); };
  Menu(L"ShowHints1").OnClick = [this] { ShowHints1Click(); };
  Menu(L"Fonts1").OnClick = [this] { Fonts1Click(); };
  Menu(L"Rename1").OnClick = [this] { Rename1Click(); };
  Menu(L"Shortcut1").OnClick = [this] { Shortcut1Click(); };
  Menu(L"Start1").OnClick = [this] { Start1Click(); };
  Menu(L"OpenFolder1").OnClick = [this] { OpenFolder1Click(); };
  Menu(L"BackUp1").OnClick = [this] { BackUp1Click(); };
  Menu(L"Restore1").OnClick = [this] { Restore1Click(); };
  Menu(L"Close1").OnClick = [this] { Close1Click(); };
  Menu(L"About1").OnClick = [this] { About1Click(); };
  for (ui::Control* page : PageControl1().Pages())
    if (PageBuilt(*page)) WirePage(*page);
  OnPageShown(PageControl1().ActivePage());
}

namespace {
const std::vector<std::wstring> kNoTexts;
}  // namespace

const std::wstring& TfrmProfile::Message(lang::Msg message) const {
  return lang::MessageText(messages ? *messages : kNoTexts, message);
}

std::wstring TfrmProfile::Compose(lang::Msg lead, const std::wstring& name, lang::Msg tail) const {
  return lang::JoinMessage(messages ? *messages : kNoTexts, lead, name, tail);
}

void TfrmProfile::FormCreate() {
  mainIniPath.clear();
  installDir = desktop::FolderOf(programPath_);
  profileIniPath = installDir + L"Opera6.ini";
  if (desktop::FileExists(profileIniPath)) {
    mainIniPath = profileIniPath;
  } else {
    profileIniPath = installDir + L"Opera.ini";
    if (desktop::FileExists(profileIniPath)) mainIniPath = profileIniPath;
  }
  registryPath = installDir + L"Profiles.ini";
  GetLang();
  CheckInstallAccess();
  AddToCombo();
  closeAfterApply = false;
}

void TfrmProfile::FormShow() {
  std::wstring updated;
  {
    IniScope registry(registryIni, registryPath);
    updated = registry->ReadString(L"General", L"Updated", L"6");
    const std::wstring hints = registry->ReadString(L"General", L"Hints", L"Yes");
    if (hints == L"No") {
      SetShowHints(false);
      SetMenuVisible(L"HideHints1", false);
      SetMenuVisible(L"ShowHints1", true);
    }
    PageControl1().SetActivePage((*this)[ShownPage(registry->ReadString(L"General", L"Active Tab", L"tabProfiles"))]);
  }

  // The name alone: the companion launcher sits in the working folder it was started from.
  launcherFound_ = desktop::FileExists(L"Pellavane.exe");
  if (Has(L"chkLink")) {
    (*this)[L"chkLink"].SetVisible(launcherFound_);
    (*this)[L"lblLink"].SetVisible(launcherFound_);
  }

  if (updated != L"6" && installAccess.writable &&
      services().Message(hwnd(), Message(lang::Msg::FirstRun), ui::MsgKind::Confirm, ui::MsgButtons::OkCancel) == IDOK)
    Update1Click();
}

void TfrmProfile::FormClose() {
  if (installAccess.writable) {
    IniScope registry(registryIni, registryPath);
    registry->WriteString(L"General", L"Updated", L"6");
    registry->WriteString(L"General", L"Active Tab", PageControl1().ActivePage().name());
  }
  messages.reset();
}

void TfrmProfile::ComboNameChange() { ComboChanger(); }

void TfrmProfile::btnOKClick() {
  closeAfterApply = false;
  btnApplyClick();
  if (closeAfterApply) btnExitClick();
}

void TfrmProfile::btnExitClick() {
  if (HWND launcher = desktop::FindTopWindow(L"Pellavane")) desktop::ShowRestored(launcher);
  Close();
}

void TfrmProfile::Close1Click() { Close(); }

void TfrmProfile::Update1Click() {
  if (RefusedReadOnlyInstall()) return;
  frmUpdate()->ShowModal();
  AddToCombo();
}

void TfrmProfile::About1Click() {
  TAboutBox about(*this);
  about.ShowModal();
}

bool TfrmProfile::checkitems() const {
  const std::wstring text = ComboName().Text();
  for (const std::wstring& item : ComboName().Items())
    if (item == text) return true;
  return false;
}

}  // namespace kestrune
