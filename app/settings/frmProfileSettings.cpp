// The Customize Opera tab, and ComboChanger, which loads both editing tabs.
#include "frmProfile.h"
#include "creation/NameCheck.h"
#include "lang/UiTexts.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "settings/CustomSettings.h"

namespace kestrune {

using ui::Kind;

namespace {

// Check boxes without a caption of their own, and the labels that carry it.
constexpr std::pair<const wchar_t*, const wchar_t*> kBoxLabels[] = {
    {L"ChkSplash", L"lblSplash"}, {L"ChkSplTxt", L"lblSplTxt"}, {L"ChkWinBar", L"lblWinBar"}, {L"ChkFSTB", L"lblFSTB"}};

// The path fields and their browse buttons; true: a folder field.
struct PathField {
  const wchar_t* field;
  const wchar_t* button;
  bool folder;
};
constexpr PathField kPathFields[] = {{L"DEMail", L"DEMailBrowse", true},
                                     {L"DECache", L"DECacheBrowse", true},
                                     {L"FileNameEDitSplash", L"FileNameEDitSplashBrowse", false}};

// The tab's controls and the three colour fields, addressed by the rows of the settings table.
class CustomTabView final : public settings::SettingsView {
 public:
  explicit CustomTabView(TfrmProfile& w) : w_(w) {}

  void SetText(const settings::SettingRow& row, const std::wstring& text) override {
    if (std::wstring* field = Field(row)) *field = text;
    else w_.ShowText(row.target, text);
  }
  void SetNumber(const settings::SettingRow& row, int value) override {
    const ui::SpinEdit& spin = Spin(row);
    w_.ShowText(row.target, std::to_wstring(value < spin.Min() ? spin.Min() : value > spin.Max() ? spin.Max() : value));
  }
  void SetTicked(const settings::SettingRow& row, bool ticked) override {
    w_.Get<ui::CheckBox>(row.target).SetChecked(ticked);
  }
  std::wstring Text(const settings::SettingRow& row) const override {
    if (const std::wstring* field = Field(row)) return *field;
    return w_[row.target].Caption();
  }
  int Number(const settings::SettingRow& row) const override { return Spin(row).Value(); }
  bool Ticked(const settings::SettingRow& row) const override { return w_.Get<ui::CheckBox>(row.target).Checked(); }

 private:
  std::wstring* Field(const settings::SettingRow& row) const {
    if (row.shown != settings::Shown::Colour) return nullptr;
    const std::wstring target = row.target;
    return target == L"attnRed" ? &w_.attnRed : target == L"attnGreen" ? &w_.attnGreen : &w_.attnBlue;
  }
  ui::SpinEdit& Spin(const settings::SettingRow& row) const { return w_.Get<ui::SpinEdit>(row.target); }

  TfrmProfile& w_;
};

// The selection's settings file through the window's accessor.
class AccessorFile final : public settings::SettingsFile {
 public:
  explicit AccessorFile(IniFile& ini) : ini_(ini) {}
  std::wstring Read(const std::wstring& section, const std::wstring& key) const override {
    return ini_.ReadString(section, key, L"");
  }
  void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) override {
    ini_.WriteString(section, key, value);
  }

 private:
  IniFile& ini_;
};

}  // namespace

std::vector<ui::ControlLayout> CustomPageLayout() {
  constexpr DWORD kReadOnly = ES_READONLY;
  return {
      {Kind::Label, L"Label4", L"tabCustom", 8, 8, 240, 16, L"Profile Name"},
      {Kind::Label, L"Label1", L"tabCustom", 260, 8, 240, 16, L"Windows Caption"},
      {Kind::Edit, L"EditTitle", L"tabCustom", 260, 24, 240, 21},

      {Kind::GroupBox, L"GBLocations", L"tabCustom", 8, 52, 244, 106, L"&Common Locations"},
      {Kind::Label, L"Label2", L"tabCustom", 18, 70, 224, 14, L"E-Mail Directory"},
      {Kind::Edit, L"DEMail", L"tabCustom", 18, 85, 200, 21},
      {Kind::Button, L"DEMailBrowse", L"tabCustom", 220, 85, 22, 21, L"..."},
      {Kind::Label, L"Label5", L"tabCustom", 18, 112, 224, 14, L"Cache Directory"},
      {Kind::Edit, L"DECache", L"tabCustom", 18, 127, 200, 21},
      {Kind::Button, L"DECacheBrowse", L"tabCustom", 220, 127, 22, 21, L"..."},

      {Kind::GroupBox, L"GBSplash", L"tabCustom", 8, 164, 244, 100, L"&Splash Screen"},
      {Kind::Label, L"Label6", L"tabCustom", 18, 182, 224, 14, L"Splash Screen Image"},
      {Kind::Edit, L"FileNameEDitSplash", L"tabCustom", 18, 197, 200, 21},
      {Kind::Button, L"FileNameEDitSplashBrowse", L"tabCustom", 220, 197, 22, 21, L"..."},
      {Kind::CheckBox, L"ChkSplash", L"tabCustom", 18, 223, 15, 17},
      {Kind::Label, L"lblSplash", L"tabCustom", 36, 224, 206, 16, L"Dont Show Splash Screen"},
      {Kind::CheckBox, L"ChkSplTxt", L"tabCustom", 18, 242, 15, 17},
      {Kind::Label, L"lblSplTxt", L"tabCustom", 36, 243, 206, 16, L"Hide Splash Screen Text"},

      {Kind::GroupBox, L"GBWin", L"tabCustom", 260, 52, 240, 88, L"&Window Bar"},
      {Kind::Label, L"Label3", L"tabCustom", 270, 70, 220, 14, L"Attention Colour"},
      {Kind::Edit, L"ComboEditWinCol", L"tabCustom", 270, 85, 60, 21, L"", kReadOnly},
      {Kind::Button, L"ComboEditWinColButton", L"tabCustom", 332, 85, 22, 21, L"..."},
      {Kind::Label, L"LabelColor", L"tabCustom", 362, 88, 130, 16, L"0 : 0 : 0"},
      {Kind::CheckBox, L"ChkWinBar", L"tabCustom", 270, 114, 15, 17},
      {Kind::Label, L"lblWinBar", L"tabCustom", 288, 115, 204, 16, L"Windows Style Window Bar"},

      // The two labels of the spin edits have room for a second line of a longer translation.
      {Kind::GroupBox, L"GBMisc", L"tabCustom", 260, 146, 240, 118, L"&Miscellaneous"},
      {Kind::CheckBox, L"ChkFSTB", L"tabCustom", 270, 166, 15, 17},
      {Kind::Label, L"lblFSTB", L"tabCustom", 288, 167, 204, 16, L"Show Taskbar in Full Screen Mode"},
      {Kind::Label, L"Label16", L"tabCustom", 270, 196, 160, 28, L"Keep Download History (Days)"},
      {Kind::SpinEdit, L"SpnLog", L"tabCustom", 436, 193, 56, 21},
      {Kind::Label, L"Label11", L"tabCustom", 270, 229, 160, 28, L"Window Menu Max Items"},
      {Kind::SpinEdit, L"spnWinMax", L"tabCustom", 436, 226, 56, 21},

      {Kind::Button, L"btnOKEdit", L"tabCustom", 260, 292, 75, 25, L"OK"},
      {Kind::Button, L"btnApplyEdit", L"tabCustom", 342, 292, 75, 25, L"Apply"},
      {Kind::Button, L"btnExit2", L"tabCustom", 424, 292, 75, 25, L"&Exit"},
  };
}

void TfrmProfile::WireCustomTab() {
  auto& log = Get<ui::SpinEdit>(L"SpnLog");
  log.SetRange(0, 365);
  log.SetMaxLength(4);
  log.SetValue(14);
  auto& winMax = Get<ui::SpinEdit>(L"spnWinMax");
  winMax.SetRange(0, 50);
  winMax.SetMaxLength(3);
  winMax.SetValue(0);

  // The swatch is only a colour (read-only, out of the tab order); its button opens the dialog.
  ui::Control& swatch = (*this)[L"ComboEditWinCol"];
  SetWindowLongW(swatch.hwnd(), GWL_STYLE, GetWindowLongW(swatch.hwnd(), GWL_STYLE) & ~WS_TABSTOP);
  swatch.SetBackColor(settings::kWhite);
  customTab.colDlColor = settings::kBlue;

  // A click on a box's caption toggles the box, as it would on a captioned one.
  for (const auto& [box, label] : kBoxLabels) {
    auto& check = Get<ui::CheckBox>(box);
    (*this)[label].OnClick = [this, &check] {
      if (!check.Enabled()) return;
      SetFocus(check.hwnd());
      check.SetChecked(!check.Checked());
    };
  }
  // What the program put on the text controls, so that a load sets only what changes: every
  // message to a control costs time under Wine, and a load runs at every keystroke in the selector.
  // Any change of a control's text that the program did not make through ShowText forgets it.
  for (const wchar_t* name : {L"EditTitle", L"DEMail", L"DECache", L"FileNameEDitSplash", L"SpnLog", L"spnWinMax"}) {
    const std::wstring key = name;
    (*this)[name].OnChange = [this, key] { customTab.shown.erase(key); };
  }
  for (const PathField& p : kPathFields) {
    ui::Control& field = (*this)[p.field];
    const bool folder = p.folder;
    (*this)[p.button].OnClick = [this, &field, folder] {
      std::wstring path = field.Caption();
      if (folder ? services().PickFolder(hwnd(), path) : services().PickFile(hwnd(), path)) field.SetCaption(path);
      SetFocus(field.hwnd());
    };
  }
  Get<ui::CheckBox>(L"ChkSplash").OnClick = [this] { ChkSplashClick(); };
  (*this)[L"ComboEditWinColButton"].OnClick = [this] { ComboEditWinColButtonClick(); };
  (*this)[L"btnApplyEdit"].OnClick = [this] { BtnApplyEditClick(); };
  (*this)[L"btnOKEdit"].OnClick = [this] { btnOKEditClick(); };
}

// An error in the first half (a number that does not convert) stops the load before the second.
// A page without its controls yet is loaded once it has them (the Toolbar tab only with the Customize
// tab, whose load finds its paths).
void TfrmProfile::ComboChanger() {
  // First: its work goes on beside the loads of the other tabs. Every load follows a change of
  // the selection or of its files, so the line is worked out again too.
  ShowUsage();
  if (!PageBuilt((*this)[L"tabCustom"])) {
    loadPending_ = true;
    return;
  }
  try {
    LoadCustomTab();
  } catch (const Error& e) {
    customTab.loadError = buttonsTab.loadError = e.text();
    throw;
  }
  customTab.loadError.reset();
  if (!PageBuilt((*this)[L"tabButtons"])) {
    loadPending_ = true;
    return;
  }
  try {
    LoadButtonsTab();
  } catch (const Error& e) {
    buttonsTab.loadError = e.text();
    throw;
  }
  buttonsTab.loadError.reset();
}

std::wstring TfrmProfile::SettingsFileOfSelection(const std::wstring& name) const {
  if (name != L"Opera" && !creation::IsUsableName(name, AnsiCharset())) return {};
  return settings::SettingsFileOf(installDir, mainIniPath, name, desktop::FileExists);
}

void TfrmProfile::LoadCustomTab() {
  profileIniPath = SettingsFileOfSelection(ComboName().Text());
  customTab.loaded.clear();
  if (profileIniPath.empty() || !desktop::FileExists(profileIniPath)) {
    // The spin edits and the three colour texts keep what the last load left.
    for (const wchar_t* field : {L"EditTitle", L"DEMail", L"DECache", L"FileNameEDitSplash"}) ShowText(field, L"");
    for (const wchar_t* box : {L"ChkSplash", L"ChkWinBar", L"ChkFSTB", L"ChkSplTxt"})
      Get<ui::CheckBox>(box).SetChecked(false);
    ShowText(L"LabelColor", settings::ColourCaption(L"0", L"0", L"0"));
    (*this)[L"ComboEditWinCol"].SetBackColor(settings::kWhite);
    customTab.colDlColor = settings::kBlue;
    return;
  }
  IniScope ini(profileIni, profileIniPath);
  buttons.dir = ini->ReadString(L"User Prefs", L"Button Directory", L"");
  buttons.set = ini->ReadString(L"User Prefs", L"Button Set", L"");
  buttons.filePath = buttons.dir + L"\\" + buttons.set;
  AccessorFile file(*ini);
  CustomTabView view(*this);
  customTab.loaded = settings::LoadRows(file, view);
  const unsigned colour = settings::SwatchColour(attnRed, attnGreen, attnBlue);
  (*this)[L"ComboEditWinCol"].SetBackColor(colour);
  customTab.colDlColor = colour;
  ShowText(L"LabelColor", settings::ColourCaption(attnRed, attnGreen, attnBlue));
}

void TfrmProfile::ShowText(const wchar_t* control, const std::wstring& text) {
  auto known = customTab.shown.find(control);
  if (known != customTab.shown.end() && known->second == text) return;
  ui::Control& c = (*this)[control];
  if (known == customTab.shown.end() && c.Caption() == text) {
    customTab.shown[control] = text;
    return;
  }
  c.SetCaption(text);
  customTab.shown[control] = text;
}

void TfrmProfile::ChkSplashClick() {
  const bool shown = !Get<ui::CheckBox>(L"ChkSplash").Checked();
  for (const wchar_t* name : {L"ChkSplTxt", L"lblSplTxt", L"FileNameEDitSplash", L"FileNameEDitSplashBrowse"})
    (*this)[name].SetEnabled(shown);
}

void TfrmProfile::BtnApplyEditClick() {
  if (RefusedReadOnlyInstall()) return;
  // What the tab shows came partly from another selection.
  if (customTab.loadError) throw Error(*customTab.loadError);
  const std::wstring name = ComboName().Text();
  profileIniPath = SettingsFileOfSelection(name);
  if (profileIniPath.empty() || !desktop::FileExists(profileIniPath)) {
    services().Message(hwnd(), Compose(lang::Msg::ChangesLead, name, lang::Msg::ChangesNotMade), ui::MsgKind::Error,
                       ui::MsgButtons::Ok);
    return;
  }
  if (!GoAheadWhileRunning(name)) return;
  {
    IniScope ini(profileIni, profileIniPath);
    // The rows the user changed, gathered and written in one replacement of the file: when one
    // fails, or the program ends half way, the file keeps what it held, so an Apply is never left
    // half done.
    ini->Gather();
    AccessorFile file(*ini);
    CustomTabView view(*this);
    const settings::RowValues written = settings::WriteChangedRows(view, customTab.loaded, file);
    ini->Commit();
    // The tab shows what the file now holds: a number typed beyond its range, as written.
    for (const auto& [row, value] : written)
      if (row->shown == settings::Shown::Number) ShowText(row->target, value);
    customTab.loaded = settings::ShownValues(view);
  }
  services().Message(hwnd(), Compose(lang::Msg::ChangesLead, name, lang::Msg::ChangesDone), ui::MsgKind::Information,
                     ui::MsgButtons::Ok);
  closeAfterApply = true;
}

void TfrmProfile::btnOKEditClick() {
  closeAfterApply = false;
  BtnApplyEditClick();
  if (closeAfterApply) btnExitClick();
}

// Cancelled or confirmed, the dialog's colour is taken: a cancel still normalises the three texts.
void TfrmProfile::ComboEditWinColButtonClick() {
  COLORREF colour = customTab.colDlColor;
  services().PickColor(hwnd(), colour);
  customTab.colDlColor = colour;
  (*this)[L"ComboEditWinCol"].SetBackColor(colour);
  const settings::ColourTexts texts = settings::TextsOf(colour);
  attnRed = texts.red;
  attnGreen = texts.green;
  attnBlue = texts.blue;
  ShowText(L"LabelColor", settings::ColourCaption(attnRed, attnGreen, attnBlue));
}

}  // namespace kestrune
