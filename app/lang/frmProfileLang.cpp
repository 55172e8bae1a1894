// UI texts, the interface font and the hint switch of the main window.
#include "frmProfile.h"
#include "lang/UiTexts.h"
#include "platform/Desktop.h"

namespace kestrune {

namespace {

// The labels that get a bold copy of the interface font, in their order.
constexpr const wchar_t* kBoldLabels[] = {L"LblNewPro", L"Label4", L"Label1", L"Label7", L"lblFull", L"lblSimple"};

}  // namespace

void TfrmProfile::GetLang() {
  const IniFile language(installDir + L"Vazozur.ini");
  registryIni.emplace(registryPath);
  lang::UiTexts texts = lang::LoadUiTexts(language, *registryIni);
  registryIni.reset();

  fontName = texts.fontName;
  fontSize = texts.fontSize;
  fontCharset = texts.fontCharset;
  ui::FontChoice font = Font();
  font.charset = fontCharset;
  font.face = fontName;
  font.size = fontSize;
  SetFont(font);

  for (const auto& [name, caption] : texts.captions) {
    if (name == L"frmProfile") {
      SetCaption(caption);
    } else if (Has(name)) {
      ui::Control& c = (*this)[name];
      if (c.kind() == ui::Kind::Page)
        PageControl1().SetPageCaption(c, caption);
      else
        c.SetCaption(caption);
    } else if (HasMenu(name)) {
      SetMenuCaption(name, caption);
    }
  }
  for (const auto& [name, hint] : texts.hints)
    if (Has(name)) SetHint((*this)[name], hint);

  cancelCaption = texts.cancelCaption;
  updateCaption = texts.updateCaption;
  newButtonTitle = texts.newButtonTitle;
  updateTitle = texts.updateTitle;
  aboutTitle = texts.aboutTitle;
  rejectHint = texts.rejectHint;
  acceptHint = texts.acceptHint;
  addToFullCaption = texts.addToFullCaption;
  addToSimpleCaption = texts.addToSimpleCaption;
  homePageCaption = texts.homePageCaption;
  buttonNames = std::move(texts.buttonNames);
  updateLines = std::move(texts.updateLines);
  aboutLines = std::move(texts.aboutLines);
  messages = std::move(texts.messages);
  Bolden();
}

void TfrmProfile::Bolden() {
  for (const wchar_t* name : kBoldLabels)
    if (Has(name)) SetControlFont((*this)[name], Font());
  for (const wchar_t* name : kBoldLabels) {
    if (!Has(name)) continue;
    ui::FontChoice bold = ControlFont((*this)[name]);
    bold.bold = true;
    bold.italic = false;
    SetControlFont((*this)[name], bold);
  }
  ComboName().SetTop(PageControl1().PageTop() + (*this)[L"EditTitle"].Top());
}

void TfrmProfile::Fonts1Click() {
  ui::FontChoice font = Font();
  if (!services().PickFont(hwnd(), font, 6, 14)) return;
  SetFont(font);
  if (desktop::FileExists(registryPath)) {
    registryIni.emplace(registryPath);
    struct Release {
      std::optional<IniFile>& ini;
      ~Release() { ini.reset(); }
    } release{registryIni};
    registryIni->WriteString(L"Control", L"Charset", std::to_wstring(font.charset));
    registryIni->WriteString(L"Control", L"Font", font.face);
    registryIni->WriteString(L"Control", L"Size", std::to_wstring(font.size));
  }
  Bolden();
}

void TfrmProfile::HideHints1Click() {
  if (!desktop::FileExists(registryPath)) return;
  IniFile(registryPath).WriteString(L"General", L"Hints", L"No");
  SetShowHints(false);
  SetMenuVisible(L"HideHints1", false);
  SetMenuVisible(L"ShowHints1", true);
}

void TfrmProfile::ShowHints1Click() {
  if (!desktop::FileExists(registryPath)) return;
  IniFile(registryPath).WriteString(L"General", L"Hints", L"Yes");
  SetShowHints(true);
  SetMenuVisible(L"HideHints1", true);
  SetMenuVisible(L"ShowHints1", false);
}

}  // namespace kestrune
