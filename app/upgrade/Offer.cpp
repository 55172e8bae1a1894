#include "upgrade/Offer.h"

namespace kestrune::upgrade {

namespace {

// The names sought are plain ASCII, so folding ASCII letters compares them as the file system does.
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameName(const std::wstring& name, const wchar_t* wanted) {
  size_t i = 0;
  for (; i < name.size() && wanted[i]; ++i)
    if (Lower(name[i]) != Lower(wanted[i])) return false;
  return i == name.size() && !wanted[i];
}

bool EndsWith(const std::wstring& name, const std::wstring& tail) {
  return name.size() >= tail.size() && SameName(name.substr(name.size() - tail.size()), tail.c_str());
}

}  // namespace

bool HoldsProfileData(const std::vector<FolderItem>& items) {
  for (const FolderItem& item : items) {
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
