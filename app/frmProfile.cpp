#include "frmProfile.h"

#include "about/AboutBox.h"
#include "platform/Desktop.h"
#include "toolbar/frmNewButton.h"
#include "upgrade/frmUpdate.h"

namespace kestrune {

using ui::Kind;

const ui::FormLayout& ProfileFormLayout() {
  // 96-DPI pixels. Page contents are relative to their page; the page area starts below the tabs.
  static const ui::FormLayout layout = [] {
    ui::FormLayout l{
        L"frmProfile",
        515,
        334,
        ui::kFixedSingleWithMinimize,
        {
            {Kind::PageControl, L"PageControl1", nullptr, 0, 0, 515, 334},
            {Kind::Page, L"tabProfiles", L"PageControl1", 0, 0, 0, 0},
            {Kind::Page, L"tabCustom", L"PageControl1", 0, 0, 0, 0},
            {Kind::Page, L"tabButtons", L"PageControl1", 0, 0, 0, 0},
        },
        {
            {L"File1", nullptr, nullptr, true},
            {L"Update1", L"File1", L"Update Profiles Made with a Previous Version", true},
            {L"HideHints1", L"File1", L"Don't Show Hints like this", true},
            {L"ShowHints1", L"File1", nullptr, false},
            {L"Fonts1", L"File1", nullptr, true},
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

TfrmProfile::~TfrmProfile() = default;

void TfrmProfile::CreateAll() {
  Create(ProfileFormLayout(), nullptr, true);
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

void TfrmProfile::WireEvents() {
  Get<ui::CheckBox>(L"chkLink").SetChecked(true);  // ticked even while hidden: every profile gets its shortcut
  (*this)[L"chkLink"].SetVisible(false);
  (*this)[L"lblLink"].SetVisible(false);
  ComboName().OnChange = [this] { ComboNameChange(); };
  SetActiveControl(ComboName());  // a user who starts the program and types, types a name
  (*this)[L"btnOK"].OnClick = [this] { btnOKClick(); };
  (*this)[L"btnApply"].OnClick = [this] { btnApplyClick(); };
  for (const wchar_t* exit : {L"btnExit", L"btnExit2", L"btnExit3"}) (*this)[exit].OnClick = [this] { btnExitClick(); };
  Menu(L"Update1").OnClick = [this] { Update1Click(); };
  Menu(L"HideHints1").OnClick = [this] { HideHints1Click(); };
  Menu(L"ShowHints1").OnClick = [this] { ShowHints1Click(); };
  Menu(L"Fonts1").OnClick = [this] { Fonts1Click(); };
  Menu(L"Close1").OnClick = [this] { Close1Click(); };
  Menu(L"About1").OnClick = [this] { About1Click(); };
  WireCreation();
  WireDeletion();
  WireCustomTab();
  WireButtonsTab();
}

const std::wstring& TfrmProfile::Message(int key) const {
  static const std::wstring none;
  if (!messages) return none;
  size_t index = static_cast<size_t>(key - 130);
  return index < messages->size() ? (*messages)[index] : none;
}

void TfrmProfile::FormCreate() {
  mainIniPath = L"Null";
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
  AddToCombo();
  closeAfterApply = L'n';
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
    const std::wstring tab = registry->ReadString(L"General", L"Active Tab", L"tabProfiles");
    if (tab == L"tabProfiles")
      PageControl1().SetActivePage((*this)[L"tabProfiles"]);
    else if (tab == L"tabButtons")
      PageControl1().SetActivePage((*this)[L"tabButtons"]);
    else
      PageControl1().SetActivePage((*this)[L"tabCustom"]);
  }

  // The name alone: the companion launcher sits in the working folder it was started from.
  const bool launcher = desktop::FileExists(L"Pellavane.exe");
  (*this)[L"chkLink"].SetVisible(launcher);
  (*this)[L"lblLink"].SetVisible(launcher);

  if (updated != L"6" &&
      services().Message(hwnd(), Message(143), ui::MsgKind::Confirm, ui::MsgButtons::OkCancel) == IDOK)
    Update1Click();
}

void TfrmProfile::FormClose() {
  {
    IniScope registry(registryIni, registryPath);
    registry->WriteString(L"General", L"Updated", L"6");
    registry->WriteString(L"General", L"Active Tab", PageControl1().ActivePage().name());
  }
  messages.reset();
}

void TfrmProfile::ComboNameChange() { ComboChanger(); }

void TfrmProfile::btnOKClick() {
  closeAfterApply = L'n';
  btnApplyClick();
  if (closeAfterApply == L'y') btnExitClick();
}

void TfrmProfile::btnExitClick() {
  if (HWND launcher = desktop::FindTopWindow(L"Pellavane")) desktop::ShowRestored(launcher);
  Close();
}

void TfrmProfile::Close1Click() { Close(); }

void TfrmProfile::Update1Click() {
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
