#include "upgrade/frmUpdate.h"

#include <algorithm>

#include "creation/IniSettings.h"
#include "creation/NameCheck.h"
#include "creation/SettingsTables.h"
#include "frmProfile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Perform.h"
#include "platform/Folders.h"
#include "platform/LetterCase.h"
#include "registry/Deletion.h"
#include "registry/ProfilePlace.h"
#include "registry/Registry.h"
#include "upgrade/Offer.h"
#include "upgrade/UpgradePlan.h"

namespace kestrune {

using ui::Kind;

const ui::FormLayout& UpdateFormLayout() {
  // Layout pixels: the explanation on the left, the profile folders with their notes on the
  // right, the buttons below the list. Tab goes from the list to Update to Cancel.
  // No wider than the main window, so that it stands centred over it.
  static const ui::FormLayout layout{L"frmUpdate",
                                     500,
                                     249,
                                     ui::kFixedDialog,
                                     {
                                         {Kind::Memo, L"Label1", nullptr, 8, 8, 192, 200},
                                         {Kind::CheckList, L"Memo1", nullptr, 208, 8, 284, 200},
                                         {Kind::Button, L"btnUpdate", nullptr, 336, 216, 75, 25, L"&Update"},
                                         {Kind::Button, L"btnCancel", nullptr, 417, 216, 75, 25, L"&Cancel"},
                                     },
                                     {},
                                     true};
  return layout;
}

namespace {

// Size of a caption in the control's font, the marked letter's "&" left out.
SIZE CaptionExtent(const ui::Control& control) {
  const std::wstring text = control.Caption();
  HDC dc = GetDC(control.hwnd());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control.hwnd(), WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(control.hwnd(), dc);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

// The two buttons grow with their captions and the font, right-aligned under the list, and the
// dialog grows with them.
void TfrmUpdate::FitButtons() {
  ui::Control& update = (*this)[L"btnUpdate"];
  ui::Control& cancel = (*this)[L"btnCancel"];
  const ui::FormLayout& layout = UpdateFormLayout();
  const ui::ControlLayout& base = layout.controls.back();  // btnCancel
  int width = ScaleX(base.w), height = ScaleY(base.h);
  for (ui::Control* button : {&update, &cancel}) {
    const SIZE text = CaptionExtent(*button);
    width = std::max(width, static_cast<int>(text.cx) + Scale(16));
    height = std::max(height, static_cast<int>(text.cy) + Scale(10));
  }
  const int right = ScaleX(base.x + base.w), top = ScaleY(base.y), gap = ScaleX(6);
  SetWindowPos(cancel.hwnd(), nullptr, right - width, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(update.hwnd(), nullptr, right - 2 * width - gap, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  SetClientSize(ScaleX(layout.clientWidth), std::max(ScaleY(layout.clientHeight), top + height + Scale(8)));
}

TfrmUpdate::TfrmUpdate(TfrmProfile& main) : ui::Form(main.services()), main_(main) {
  Create(UpdateFormLayout(), main.hwnd(), false);
  (*this)[L"btnUpdate"].OnClick = [this] { btnUpdateClick(); };
  (*this)[L"btnCancel"].OnClick = [this] { btnCancelClick(); };
  SetDefaultButton((*this)[L"btnUpdate"]);
  SetCancelButton((*this)[L"btnCancel"]);
  // The explanation is read, not worked in: Tab passes it by (a click still scrolls it, and Tab
  // leaves it again). The list has the focus whenever the dialog opens.
  HWND explanation = (*this)[L"Label1"].hwnd();
  SetWindowLongW(explanation, GWL_STYLE, GetWindowLongW(explanation, GWL_STYLE) & ~WS_TABSTOP);
  SetActiveControl(Memo1());
}

int TfrmUpdate::ShowModal() {
  const int result = ui::Form::ShowModal();
  Guard([this] { FormClose(); });
  return result;
}

void TfrmUpdate::FormShow() {
  ui::Control& cancel = (*this)[L"btnCancel"];
  ui::Control& update = (*this)[L"btnUpdate"];
  cancel.SetCaption(main_.dialogTexts.cancelCaption);
  SetHint(cancel, main_.dialogTexts.rejectHint);
  update.SetCaption(main_.dialogTexts.updateCaption);
  SetHint(update, main_.dialogTexts.acceptHint);
  SetCaption(main_.dialogTexts.updateTitle);
  std::wstring explanation;
  for (size_t i = 0; i < main_.updateLines.size(); ++i) {
    if (i) explanation += L"\r\n";
    explanation += main_.updateLines[i];
  }
  (*this)[L"Label1"].SetCaption(explanation);
  SetFont(main_.Font());
  FitButtons();

  ForgetFocus();

  // Ticked are the folders that need the upgrade; the others are listed with the reason, and the
  // user may still tick them.
  std::unordered_set<std::wstring> registered;
  for (const std::wstring& name : registry::ProfileNames(IniFile(main_.installDir + L"Profiles.ini"), false))
    registered.insert(fold::Name(name, AnsiCharset()));
  ui::CheckList& list = Memo1();
  list.Clear();
  const std::wstring profiles = registry::InstallProfilesFolder(main_.installDir);
  for (const desktop::FolderEntry& entry : desktop::FolderEntries(profiles)) {
    if (!entry.folder) continue;
    upgrade::FolderFacts facts;
    facts.hidden = entry.hidden;
    facts.registered = registered.count(fold::Name(entry.name, AnsiCharset())) != 0;
    facts.usableName = UsableName(entry.name);
    if (!entry.hidden)  // what a hidden folder holds is never looked at
      for (const desktop::FolderEntry& item : desktop::FolderEntries(profiles + entry.name))
        facts.items.push_back({item.name, item.folder});
    const upgrade::Offer offer = upgrade::OfferFolder(facts);
    if (!offer.listed) continue;
    list.Add(entry.name, NoteText(offer.note));
    list.SetChecked(list.Count() - 1, offer.ticked);
  }
  if (list.Count() > 0) list.SetCurrent(0);
  list.FitColumn();
  if (list.Count() > 0) update.SetEnabled(true);
}

bool TfrmUpdate::UsableName(const std::wstring& name) {
  return creation::IsUsableName(name, AnsiCharset()) && name != registry::kDefaultInstallName;
}

std::wstring TfrmUpdate::NoteText(upgrade::Note note) const {
  switch (note) {
    case upgrade::Note::Registered:
      return main_.Message(lang::Msg::UpdateNoteRegistered);
    case upgrade::Note::NotAProfile:
      return main_.Message(lang::Msg::UpdateNoteNotAProfile);
    case upgrade::Note::NameRefused:
      return main_.Message(lang::Msg::UpdateNoteNameRefused);
    case upgrade::Note::None: break;
  }
  return {};
}

void TfrmUpdate::btnUpdateClick() {
  // One reading of Profiles.ini for the whole run and one write at its end: every completed
  // profile is entered into one gathered edit. Each profile's own file is written once, whole or
  // not at all, before it is entered; the boxes follow the registry's write, so that success is
  // told only for a profile that is registered. A failure part way registers the profiles
  // completed before it, tells them, and then stops the run with its error.
  main_.registryPath = main_.installDir + L"Profiles.ini";
  IniScope registry(main_.registryIni, main_.registryPath);
  Run run{*registry, {}};
  for (const std::wstring& name : registry::ProfileNames(*registry, false)) run.registered.insert(fold::Name(name, AnsiCharset()));
  registry->Gather();
  run_ = &run;
  struct Outcome {
    std::wstring name;
    bool done;
    bool noBrowser;
    std::wstring refusal;  // why the name was refused, empty for none
  };
  std::vector<Outcome> outcomes;
  auto report = [&] {
    for (const Outcome& o : outcomes) {
      if (o.noBrowser)
        services().Message(hwnd(), main_.Message(lang::Msg::NoOperaExe), ui::MsgKind::Warning, ui::MsgButtons::Ok);
      if (o.done)
        services().Message(hwnd(), main_.Compose(lang::Msg::UpdateLead, o.name, lang::Msg::UpdateDone),
                           ui::MsgKind::Information, ui::MsgButtons::Ok);
      else
        services().Message(hwnd(),
                           main_.Compose(lang::Msg::UpdateLead, o.name, lang::Msg::UpdateFailed) +
                               (o.refusal.empty() ? L"" : L"\n" + o.refusal),
                           ui::MsgKind::Error, ui::MsgButtons::Ok);
    }
  };
  ui::CheckList& list = Memo1();
  try {
    for (int i = 0; i < list.Count(); ++i) {
      if (!list.Checked(i)) continue;
      const std::wstring name = list.Item(i);
      run.noBrowser = false;
      run.refusal.clear();
      const bool done = CopyEssential(name);
      outcomes.push_back({name, done, run.noBrowser, run.refusal});
    }
  } catch (...) {
    run_ = nullptr;
    registry->Commit();
    report();
    throw;
  }
  run_ = nullptr;
  registry->Commit();
  report();
  SetModalResult(IDOK);
}

void TfrmUpdate::btnCancelClick() { SetModalResult(IDCANCEL); }

void TfrmUpdate::FormClose() {
  (*this)[L"btnUpdate"].SetEnabled(false);
  Memo1().Clear();
}

bool TfrmUpdate::CopyEssential(const std::wstring& name) {
  // A folder whose name could not be a profile's (one named "General" would share the program's
  // own section of Profiles.ini, "Opera" is the default install's entry) is listed but never
  // written to; its box tells the name check's reason.
  if (!UsableName(name)) {
    if (run_) {
      const creation::NameProblem problem = creation::CheckName(name, AnsiCharset());
      run_->refusal =
          main_.Message(problem == creation::NameProblem::None ? lang::Msg::NameIsOpera : creation::MessageOf(problem));
    }
    return false;
  }
  if (!desktop::FileExists(main_.mainIniPath)) return false;
  // The default install is read once per run.
  if (!run_ || !run_->haveSource) {
    IniFile sourceIni(main_.mainIniPath);
    creation::IniSettings settings(sourceIni);
    if (!desktop::FileExists(creation::BrowserFolder(settings) + L"\\Opera.exe")) {
      if (run_)
        run_->noBrowser = true;
      else
        services().Message(hwnd(), main_.Message(lang::Msg::NoOperaExe), ui::MsgKind::Warning, ui::MsgButtons::Ok);
      return false;
    }
    source_ = creation::ReadTableB(settings);
    if (run_) run_->haveSource = true;
  }
  const registry::Place place = registry::BelowInstallFolder(main_.installDir, name);
  const std::wstring& profileDir = place.folder;
  {
    // The keys go to the file in one write, so that a failure leaves it as it was.
    const std::wstring settingsFile = registry::EarlierSettingsFile(place);
    Undo undo;
    const files::Outcome outcome = files::Perform(
        upgrade::UpgradeSteps(settingsFile, files::BytesToRewrite(settingsFile), source_, clock::ShortDate(), AnsiCharset()),
        undo);
    if (!outcome.done) std::rethrow_exception(outcome.error);
  }
  return UpDateProIni(source_.browserDir, profileDir, name);
}

bool TfrmUpdate::UpDateProIni(const std::wstring& browserDir, const std::wstring& profileDir,
                              const std::wstring& name) {
  if (!run_) {
    // Outside a run of the dialog: one entry, written at once.
    main_.registryPath = main_.installDir + L"Profiles.ini";
    IniScope registry(main_.registryIni, main_.registryPath);
    Run run{*registry, {}};
    for (const std::wstring& entry : registry::ProfileNames(*registry, false))
      run.registered.insert(fold::Name(entry, AnsiCharset()));
    registry->Gather();
    run_ = &run;
    const bool entered = UpDateProIni(browserDir, profileDir, name);
    run_ = nullptr;
    registry->Commit();
    return entered;
  }
  // Only the registered profiles count, not the selector's entries: "opera" is no "Opera". A name
  // registered in another letter case would share its section (deleting one profile would erase
  // the other's); that profile is registered already.
  if (!run_->registered.insert(fold::Name(name, AnsiCharset())).second) return true;
  registry::EnterUpgradedProfile(run_->registry, {}, name, browserDir, profileDir);
  return true;
}

bool TfrmUpdate::checkthisitem(const std::wstring& name) const {
  return registry::checkthisitem(main_.ComboName().Items(), name);
}

}  // namespace kestrune
