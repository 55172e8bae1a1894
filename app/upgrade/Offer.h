#pragma once
// What the update dialog offers: which folders of Profiles it lists, which of them it ticks at the
// start, and the short note beside those it leaves unticked. Ticked are the folders that hold a
// profile of an earlier edition and are not registered yet; a registered profile or a folder of
// something else is only listed. Plain code: the folders come in as facts.

#include <string>
#include <vector>

namespace kestrune::upgrade {

// One thing directly inside a profile folder, as the file system lists it.
struct FolderItem {
  std::wstring name;
  bool folder = false;
};

struct FolderFacts {
  bool hidden = false;       // a hidden or system folder
  bool registered = false;   // a registered profile has its name (letter case aside)
  bool usableName = true;    // its name could be a profile's
  std::vector<FolderItem> items;
};

// Why an entry is not ticked at the start.
enum class Note {
  None,        // ticked
  Registered,  // a registered profile: its files are complete
  NotAProfile, // no settings file, bookmarks or mail: something else that lives in Profiles
  NameRefused, // the upgrade would refuse it: its name cannot be a profile's
};

struct Offer {
  bool listed = false;
  bool ticked = false;
  Note note = Note::None;
};

// True when the items hold what a profile of any edition keeps: a settings file of either edition
// (Opera6.ini or Opera.ini), a bookmarks file (*.adr) or a Mail folder, names compared as the file
// system compares them (letter case aside).
bool HoldsProfileData(const std::vector<FolderItem>& items);

Offer OfferFolder(const FolderFacts& facts);

}  // namespace kestrune::upgrade
