#pragma once
// What renaming a profile changes in its files: the values of its settings file that point into
// its folder or name the files named after it, the other settings files' values into its folder,
// its button list, and its entry in Profiles.ini. Plain code over ini::Document; the window moves
// the files.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ini/IniDocument.h"
#include "platform/Plan.h"
#include "registry/ProfilePlace.h"
#include "registry/References.h"

namespace kestrune::registry {

// A profile moving from `oldDir` (named `oldName`) to `newDir` (named `newName`).
struct RenamePlan {
  std::wstring oldName, newName, oldDir, newDir;
  std::wstring buttonDir;  // the profile's "Button Directory"
  std::wstring base;       // the browser folder, where relative values start
  // The extensions of the files named after the profile (".adr", ".win") that are renamed with it.
  std::vector<std::wstring> renamedFiles;
};

// The profile's own settings file: every value into the old folder moves with it (in every
// section, where it stands); the renamed files named after the profile take the new name; "Button
// Set" naming its own button file names the renamed one; a "Title" that is exactly
// "Opera - <old name>" follows. False when a value cannot be written in the file's encoding.
bool RenameSettings(ini::Document& doc, const RenamePlan& plan, const LongPathOf& longPath);

// Another profile's or the default install's settings file: its values into the old folder follow
// the folder, and name the renamed files by their new names. True when one changed (false also when a value cannot be written: `unwritable` says).
bool FollowFolder(ini::Document& doc, const RenamePlan& plan, const LongPathOf& longPath, bool& unwritable);

// The lines of its button list with the own button file's line (and any line into the old folder)
// renamed; true when a line changed.
bool RenameButtonList(std::vector<std::wstring>& lines, const RenamePlan& plan, const LongPathOf& longPath);

// Profiles.ini with the entry of `oldName` renamed in place: its section header (the first one of
// that name, letter case aside), its "Profile Path" (now `newDir`) and the numbered entries of
// [Profiles] that hold exactly the old name. False when there is no such section or a text cannot
// be written.
bool RenameRegistryEntry(ini::Document& doc, const RenamePlan& plan);

// What a rename writes, all of it found before anything moves: each file's new bytes at its place
// after the move.
struct RenameWrites {
  using Rename = std::pair<std::wstring, std::wstring>;  // from, to
  using Write = std::pair<std::wstring, std::string>;    // path, bytes
  std::vector<Rename> namedFiles;  // the files named after the profile, in the new folder
  std::vector<Write> ownSettings, otherSettings;
  std::optional<Rename> buttonFile;
  std::optional<Write> buttonList;
  Write registry;
  struct Link {
    std::wstring from, to;  // the same link, unless it is the one named after the profile
    shell::Shortcut shortcut;
  };
  std::vector<Link> shortcuts;
};

// The names of the steps, as the user is told which one failed.
struct RenameLabels {
  std::wstring folder, namedFiles, settings, otherSettings, buttonFile, buttonList, registry, shortcuts;
};

// The rename as one plan, put back whole on a failure: the folder moves first, then the files
// named after the profile, its settings files, the other profiles' files, its button file and
// list, Profiles.ini, and last the shortcuts.
files::Plan RenameSteps(const RenamePlan& plan, const RenameWrites& writes, const RenameLabels& labels);

}  // namespace kestrune::registry
