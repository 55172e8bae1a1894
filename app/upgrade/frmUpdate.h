#pragma once
// The update dialog: completes the settings files of profiles made by earlier editions or under an
// earlier browser version and enters them in the profile registry.

#include <string>
#include <unordered_set>

#include "creation/SettingsTables.h"
#include "ui/Form.h"
#include "upgrade/Offer.h"

namespace kestrune {

class IniFile;
class TfrmProfile;

class TfrmUpdate : public ui::Form {
 public:
  explicit TfrmUpdate(TfrmProfile& main);

  // Shows the dialog modally; FormClose runs however it ends.
  int ShowModal();

  void FormShow();
  void btnUpdateClick();
  void btnCancelClick();
  void FormClose();
  // Upgrades one profile folder; true when it is completed and registered.
  bool CopyEssential(const std::wstring& name);
  // Enters the profile in Profiles.ini unless a registered profile has its name (letter case
  // aside); always true. During a run of the dialog the entry joins the run's one write.
  bool UpDateProIni(const std::wstring& browserDir, const std::wstring& profileDir, const std::wstring& name);
  // True when `name` equals one of the main window's selector entries exactly.
  bool checkthisitem(const std::wstring& name) const;

  ui::CheckList& Memo1() const { return Get<ui::CheckList>(L"Memo1"); }

 protected:
  void OnShow() override { FormShow(); }
  // The buttons are sized by their captions, beyond the layout.
  void OnDpiChanged() override { FitButtons(); }

 private:
  void FitButtons();
  // A folder name the upgrade takes as a profile's: the name check's and not the default install's.
  static bool UsableName(const std::wstring& name);
  // The note beside an entry that is not ticked at the start.
  std::wstring NoteText(upgrade::Note note) const;

  // One run of the Update button: the registry read once and written once.
  struct Run {
    IniFile& registry;
    std::unordered_set<std::wstring> registered;  // folded names of the registered profiles
    bool haveSource = false;                      // source_ holds the default install's values
    bool noBrowser = false;                       // the last profile failed for want of the browser
    std::wstring refusal = {};                    // why the last profile's name was refused
  };

  TfrmProfile& main_;
  Run* run_ = nullptr;
  creation::SourceValues source_;
};

// The dialog's layout.
const ui::FormLayout& UpdateFormLayout();

}  // namespace kestrune
