#pragma once
// The checks and registry steps of deleting a profile, around the shell's move to the recycle bin.

#include <string>

namespace kestrune {
class IniFile;
}

namespace kestrune::registry {

// True when `profilePath` (one trailing backslash allowed) can only be the folder of the profile
// `name`: an absolute path whose last two parts are "Profiles" and the name (letter case aside),
// and still are once the system has resolved it. A damaged Profiles.ini must never send the
// install folder, a drive or another profile's folder to the recycle bin.
bool IsProfileFolderOf(const std::wstring& profilePath, const std::wstring& name);

// Removes the numbered entry of `name` after its folder and section are gone: the entry that holds
// the name exactly, else the first that matches it regardless of letter case (the section, erased
// by the same name, matched that way too). Returns whether an entry went. Throws the conversion
// error when "ProfileCount" is missing or not a number.
bool RemoveDeletedProfile(IniFile& registry, const std::wstring& name);

}  // namespace kestrune::registry
