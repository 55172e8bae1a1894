#pragma once
// What renaming a profile changes in its files: the values of its settings file that point into
// its folder or name the files named after it, its button list, and its entry in Profiles.ini.
// Plain code over texts; the window moves the files.

#include <string>
#include <vector>

namespace kestrune::registry {

// `value` with the folder `oldDir` at its start replaced by `newDir`, when the value is that
// folder or a path inside it (letter case aside; "/" counts as "\", a doubled separator as one);
// otherwise unchanged. "C:\Opera\Profiles\Home2" does not lie inside "C:\Opera\Profiles\Home".
std::wstring RewriteFolder(const std::wstring& value, const std::wstring& oldDir, const std::wstring& newDir);

// One key line of an INI text, as the accessor reads it (names and value trimmed, a value in
// matching quotes without them); the first line of a key in its section only.
struct IniEntry {
  std::wstring section, key, value;
};
std::vector<IniEntry> EntriesOf(const std::wstring& text);

struct IniEdit {
  std::wstring section, key, value;
};

// A profile moving from `oldDir` (named `oldName`) to `newDir` (named `newName`).
struct RenamePlan {
  std::wstring oldName, newName, oldDir, newDir;
  std::wstring buttonDir;  // the profile's "Button Directory"
};

// The edits of its settings file: every value that points into the old folder moves with it; the
// files named after the profile (name.adr, name.win, now in the new folder) take the new name;
// "Button Set" naming its own button file names the renamed one.
std::vector<IniEdit> SettingsEdits(const std::vector<IniEntry>& entries, const RenamePlan& plan);

// Its own button file's name: name + "_buttons.ini".
std::wstring OwnButtonFile(const std::wstring& name);

// The lines of its button list with the own button file's line (and any line into the old folder)
// renamed; true when a line changed.
bool RenameButtonList(std::vector<std::wstring>& lines, const RenamePlan& plan);

// Profiles.ini with the entry of `oldName` renamed in place: its section header (the first one of
// that name, letter case aside), its "Profile Path" (now `newDir`) and the numbered entries that
// hold exactly the old name. Every other line, and every line end, stays as it was. Empty when
// there is no such section.
std::wstring RenameRegistryEntry(const std::wstring& text, const RenamePlan& plan);

}  // namespace kestrune::registry
