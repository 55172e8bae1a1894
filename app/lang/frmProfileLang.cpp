// UI texts, the interface font and the hint switch of the main window.
#include "frmProfile.h"
#include "lang/UiTexts.h"
#include "platform/Desktop.h"
#include "platform/Holders.h"

namespace kestrune {

namespace {

// The labels that get a bold copy of the interface font, in their order.
constexpr const wchar_t* kBoldLabels[] = {L"LblNewPro", L"Label4", L"Label1", L"Label7", L"lblFull", L"lblSimple"};

}  // namespace

ui::FontChoice TfrmProfile::FontOf(const lang::UiTexts& texts) const {
  ui::FontChoice font = Font();
  font.charset = texts.fontCharset;
  font.face = texts.fontName;
  // A vertical ("@") face lays every caption on its side; its upright twin is the same face.
  if (!font.face.empty() && font.face[0] == L'@') font.face.erase(0, 1);
  font.size = texts.fontSize;
  return font;
}

void TfrmProfile::GetLang() {
  // Read before the window was made, so that its controls were made in the font they show.
  lang::UiTexts texts;
  if (preloadedTexts_) {
    texts = std::move(*preloadedTexts_);
    preloadedTexts_.reset();
  } else {
    const IniFile language(installDir + L"Vazozur.ini");
    IniScope registry(registryIni, registryPath);
    texts = lang::LoadUiTexts(language, *registry);
  }

  fontName = texts.fontName;
  fontSize = texts.fontSize;
  fontCharset = texts.fontCharset;
  SetFont(FontOf(texts));

  captions_ = std::move(texts.captions);
  hints_ = std::move(texts.hints);
  ApplyTexts(nullptr);

  dialogTexts.cancelCaption = texts.cancelCaption;
  dialogTexts.updateCaption = texts.updateCaption;
  dialogTexts.newButtonTitle = texts.newButtonTitle;
  dialogTexts.updateTitle = texts.updateTitle;
  dialogTexts.aboutTitle = texts.aboutTitle;
  dialogTexts.rejectHint = texts.rejectHint;
  dialogTexts.acceptHint = texts.acceptHint;
  dialogTexts.addToFullCaption = texts.addToFullCaption;
  dialogTexts.addToSimpleCaption = texts.addToSimpleCaption;
  dialogTexts.homePageCaption = texts.homePageCaption;
  dialogTexts.renameTitle = texts.renameTitle;
  dialogTexts.newNameCaption = texts.newNameCaption;
  dialogTexts.usageSizeLabel = texts.usageSizeLabel;
  dialogTexts.usageLastUsedLabel = texts.usageLastUsedLabel;
  dialogTexts.backupTitle = texts.backupTitle;
  dialogTexts.restoreTitle = texts.restoreTitle;
  buttonNames = std::move(texts.buttonNames);
  updateLines = std::move(texts.updateLines);
  aboutLines = std::move(texts.aboutLines);
  messages = std::move(texts.messages);
  services().SetTitles({Message(lang::Msg::TitleWarning), Message(lang::Msg::TitleError),
                        Message(lang::Msg::TitleInformation), Message(lang::Msg::TitleConfirm)});
  // The platform's errors name the programs holding a refused file in these words.
  files::SetInUseWording(Message(lang::Msg::InUseBy));
  Bolden();
}

void TfrmProfile::ApplyTexts(const ui::Control* page) {
  const auto wanted = [&](const ui::Control& c) { return !page || PageOf(c) == page; };
  for (const auto& [name, caption] : captions_) {
    if (name == L"frmProfile") {
      if (!page) SetCaption(caption);
    } else if (Has(name)) {
      ui::Control& c = (*this)[name];
      if (!wanted(c)) continue;
      if (c.kind() == ui::Kind::Page)
        PageControl1().SetPageCaption(c, caption);
      else if (c.Caption() != caption)  // the layout's placeholder is often the text already
        c.SetCaption(caption);
    } else if (HasMenu(name)) {
      if (!page) SetMenuCaption(name, caption);
    } else if (const size_t dot = name.find(L".Column"); dot != std::wstring::npos && Has(name.substr(0, dot))) {
      // A column title of a list view: "ListView1.Column1".
      auto& list = Get<ui::ListView>(name.substr(0, dot));
      if (wanted(list)) list.SetColumnTitle(std::stoi(name.substr(dot + 7)), caption);
    }
  }
  for (const auto& [name, hint] : hints_)
    if (Has(name) && wanted((*this)[name])) SetHint((*this)[name], hint);
}

void TfrmProfile::Bolden() {
  // The selector is placed first: a label that a larger font would run into it rises above it.
  ComboName().SetTop(PageControl1().PageTop() + LayoutTop(L"EditTitle"));
  // A copy of the window's font in bold alone, made once for all six.
  ui::FontChoice bold = Font();
  bold.bold = true;
  bold.italic = false;
  for (const wchar_t* name : kBoldLabels)
    if (Has(name)) SetControlFont((*this)[name], bold);
  // The lists' column titles may have changed, or the font they are measured in.
  FitButtonColumns();
}

void TfrmProfile::Fonts1Click() {
  if (desktop::FileExists(registryPath) && RefusedReadOnlyInstall()) return;
  // The face asked for may not be installed: the dialog starts from the one the window really shows.
  ui::FontChoice font = RealisedFont();
  if (!services().PickFont(hwnd(), font, 6, 14)) return;
  SetFont(font);
  if (desktop::FileExists(registryPath)) {
    IniScope registry(registryIni, registryPath);
    registry->WriteString(L"Control", L"Charset", std::to_wstring(font.charset));
    registry->WriteString(L"Control", L"Font", font.face);
    registry->WriteString(L"Control", L"Size", std::to_wstring(font.size));
  }
  Bolden();
  // The controls moved and grew under the dialog; what they covered before is painted again only
  // when the whole window is.
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TfrmProfile::HideHints1Click() { SetHintsShown(false); }

void TfrmProfile::ShowHints1Click() { SetHintsShown(true); }

// Both hint commands do nothing at all without Profiles.ini.
void TfrmProfile::SetHintsShown(bool shown) {
  if (!desktop::FileExists(registryPath) || RefusedReadOnlyInstall()) return;
  {
    IniScope registry(registryIni, registryPath);
    registry->WriteString(L"General", L"Hints", shown ? L"Yes" : L"No");
  }
  SetShowHints(shown);
  SetMenuVisible(L"HideHints1", shown);
  SetMenuVisible(L"ShowHints1", !shown);
}

}  // namespace kestrune
