/*
 * Decides one folder's list entry from gathered facts alone; the folder's contents matter only
 * once the name and registration checks pass.
 */
#include "upgrade/Offer.h"

#include "platform/LetterCase.h"

namespace kestrune::upgrade {

namespace {

bool SameName(const std::wstring& name, const wchar_t* wanted) { return fold::SameFileName(name, wanted); }

bool EndsWith(const std::wstring& name, const std::wstring& tail) {
  // Without the size test, a shorter name would wrap the subtraction and make substr throw.
  return name.size() >= tail.size() && SameName(name.substr(name.size() - tail.size()), tail.c_str());
}

}  // namespace

bool HoldsProfileData(const std::vector<FolderItem>& items) {
  for (const FolderItem& item : items) {
    // A file named Mail or a folder named Opera.ini does not count.
    if (item.folder) {
      if (SameName(item.name, L"Mail")) return true;
    } else if (SameName(item.name, L"Opera6.ini") || SameName(item.name, L"Opera.ini") ||
               EndsWith(item.name, L".adr")) {
      return true;
    }
  }
  return false;
}

Offer OfferFolder(const FolderFacts& facts) {
  if (facts.hidden) return {};
  Offer offer{true, false, Note::None};
  // The first match wins: a refused name that is also registered gets NameRefused.
  if (!facts.usableName)
    offer.note = Note::NameRefused;
  else if (facts.registered)
    offer.note = Note::Registered;
  else if (!HoldsProfileData(facts.items))
    offer.note = Note::NotAProfile;
  else
    offer.ticked = true;
  return offer;
}

}  // namespace kestrune::upgrade
