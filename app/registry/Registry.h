#pragma once
// The profile registry in Profiles.ini: [Profiles] "ProfileCount" = N and the names Num1..NumN,
// one section per profile with its "Opera Path" and "Profile Path". Plain functions over the INI
// accessor; the windows move their results into and out of the profile selector.

#include <string>
#include <vector>

namespace kestrune {
class IniFile;
namespace ini {
class Document;
}
}

namespace kestrune::registry {

// The selector's entry for the default install.
inline constexpr const wchar_t* kDefaultInstallName = L"Opera";

// The entries of the selector, for `AddToCombo`: Num0 to NumN in number order, absent keys and
// the value "NULL" skipped (an empty name is listed), then "Opera" when the default install
// exists; the selector then shows "Opera". Throws the conversion error when "ProfileCount" is not
// a number, before anything is listed.
std::vector<std::wstring> ProfileNames(const IniFile& registry, bool defaultInstallExists);

// Entering from profile creation (`UpDateProIni` of the main window): writes [General]
// "Opera Ini" = installDir and "Updated" = "3", then the next number for `name` and its section.
// No duplicate test: creation has refused a listed name already. Into the document of the file at
// `path`, which errors name.
void EnterProfile(ini::Document& registry, const std::wstring& path, const std::wstring& installDir,
                  const std::wstring& name, const std::wstring& browserDir, const std::wstring& profileDir);

// `checkthisitem`: true when `name` equals one of `listed` exactly (letter case counts).
bool checkthisitem(const std::vector<std::wstring>& listed, const std::wstring& name);

// Entering from the update dialog (`UpDateProIni` of `TfrmUpdate`): nothing when `name` is in
// `listed` (the selector's entries when the dialog opened), else the number and the section as
// above, without the [General] keys. Returns whether it wrote.
bool EnterUpgradedProfile(IniFile& registry, const std::vector<std::wstring>& listed,
                          const std::wstring& name, const std::wstring& browserDir,
                          const std::wstring& profileDir);

// Removes the first of Num1..NumN that holds exactly `name`: every later number moves one down,
// the name goes to N+1 (beyond the count, where readers ignore it) and the count drops by one.
// A number whose successor is absent is removed rather than emptied, so a gap stays a gap.
// Nothing is written when no entry holds the name. Throws the conversion error when
// "ProfileCount" is missing or not a number, before anything is written. Returns whether it
// found the name. The caller erases the profile's own section.
bool RemoveProfile(IniFile& registry, const std::wstring& name);

// Names the registry cannot hold, for the name check: one whose section would be one of the
// program's own ("General", "Profiles", "Control", matched as section names are), since deleting
// the profile erases its section; and "NULL", which the selector skips.
bool IsReservedName(const std::wstring& name);

}  // namespace kestrune::registry
