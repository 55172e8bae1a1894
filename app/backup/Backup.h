#pragma once
// A profile's backup archive: what goes in under which name, the description that makes it ours,
// and how a restore under another name, folder and browser folder rewrites what it writes. Plain
// code: the archive's bytes and the disk's answers come in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ini/IniDocument.h"
#include "platform/Plan.h"
#include "platform/Shortcut.h"
#include "platform/Zip.h"
#include "registry/References.h"
#include "registry/Rename.h"

namespace kestrune::backup {

// The archive's own layout: the description at the top, the profile's folder below "profile/",
// its own button file below "buttons/", and each file or folder it shares below "shared/<n>/".
inline constexpr std::string_view kDescriptionEntry = "kestrune-backup.ini";
inline constexpr std::string_view kProfileFolder = "profile/";
inline constexpr std::string_view kButtonsFolder = "buttons/";
inline constexpr std::string_view kSharedFolder = "shared/";

// Something shared, as the archive keeps it: `entry` is a file's entry name, or a folder's name
// ending in '/' (its files below it); `path` is where it was.
struct SharedItem {
  std::string entry;
  std::wstring path;
  bool folder() const { return !entry.empty() && entry.back() == '/'; }
};

// kestrune-backup.ini.
struct Description {
  std::wstring name, folder, browserFolder;
  std::wstring settingsFile;  // its name inside the folder: Opera6.ini, or an earlier Opera.ini
  std::wstring buttonDir;     // the profile's "Button Directory" when backed up
  std::string buttonFile;     // the own button file's entry, or empty
  std::wstring date, version;
  std::vector<SharedItem> shared;
};

// The description as UTF-8 text (with its byte order mark), which any editor reads.
std::string DescriptionText(const Description& description);
// Nothing when the text is not such a description (no name, folder, browser folder or settings
// file, or a shared entry outside "shared/").
std::optional<Description> ReadDescription(std::string_view text);

// The entry name of a path relative to a folder ("Mail\inbox.mbs"), below `folder`.
std::string EntryName(std::string_view folder, const std::wstring& relative);

// The profile's own cache folder, which a backup leaves out unless asked: its "Cache Directory4"
// when that names a folder inside the profile's folder.
std::optional<std::wstring> OwnCacheFolder(const ini::Document& settings, const std::wstring& profileDir,
                                           const std::wstring& browserDir, const registry::LongPathOf& longPath);

// What a profile shares: the files and folders its settings name inside the default install
// (`browserDir`) or another profile's folder, but not inside its own, not the folders every
// profile has (the install itself, its "Profiles", a profile's folder, `buttonDir`) and not a
// cache; each once, in the order the settings name them. `kind` tells what is at a path.
enum class PathKind { None, File, Folder };
struct Shared {
  std::wstring path;
  bool folder = false;
};
std::vector<Shared> SharedPaths(const ini::Document& settings, const std::wstring& profileDir, const std::wstring& browserDir,
                                const std::vector<std::wstring>& otherProfileDirs, const std::wstring& buttonDir,
                                const std::function<PathKind(const std::wstring&)>& kind,
                                const registry::LongPathOf& longPath);

// The last part of a path ("C:\\Opera\\Mail\\" gives "Mail"), the name its copy takes.
std::wstring LastPart(const std::wstring& path);

// The default archive name: "<name> <date>.zip", the date as yyyy-mm-dd.
std::wstring DefaultArchiveName(const std::wstring& name, int year, int month, int day);

// A profile moving out of the archive into this install.
struct Restoring {
  Description from;
  std::wstring newName, newDir, browserDir;
  std::wstring buttonDir;  // the own button file's folder here (the settings file's rewritten one)
};

// The rename from the archived place to the new one: the profile's folder and name; and the
// browser folder, for the values that pointed into the old install.
registry::RenamePlan ProfileMove(const Restoring& r, const std::vector<std::wstring>& renamedFiles);
registry::RenamePlan BrowserMove(const Restoring& r);

// What a restore writes besides the archive's files, all of it found from the archive alone.
struct RestoreWrites {
  using Write = std::pair<std::wstring, std::string>;  // path, bytes
  std::vector<Write> settings;                         // the new folder's settings files
  std::optional<Write> buttonList;                     // its button.dat
  std::optional<std::wstring> buttonFile;              // where its own button file goes
  // The shared things that are not here: extracted into the new folder under the name given.
  std::vector<std::pair<const SharedItem*, std::wstring>> sharedCopies;
};

// Where each archive entry goes, relative to the new folder (nothing: not extracted): the
// profile's files at their places, the files named after the profile under the new name, the
// shared copies below their new names. The settings files, button.dat and the button file are
// written from RestoreWrites instead.
std::optional<std::wstring> RestoredPath(const zip::Entry& entry, const Restoring& r, const RestoreWrites& writes);

// The names the archive's profile entries take at the top of the new folder (the settings files
// and button.dat, written rewritten, included), so that a shared copy takes another.
std::vector<std::wstring> TopNames(const std::vector<zip::Entry>& entries, const Restoring& r);

// Every entry of the archive is one of its layout; false for one that is not (an archive that
// is not ours).
bool OnlyOurEntries(const std::vector<zip::Entry>& entries, const Description& description);

// The settings file rewritten: the rename's rewriting from the archived folder and name to the
// new ones, then from the archived browser folder to this one; each shared thing that is not
// here (`exists` says) and that a value of this file names becomes a copy in the new folder, and
// those values point at the copy: the copy `copies` holds already (from the profile's other
// settings file), else a new one added to it, under a name none of `taken` (TopNames) has. False when a value cannot be written in the file's
// encoding.
bool RewriteSettings(ini::Document& doc, const Restoring& r, const std::vector<std::wstring>& renamedFiles,
                     const std::function<bool(const std::wstring&)>& exists, const std::vector<std::wstring>& taken,
                     const registry::LongPathOf& longPath, std::vector<std::pair<const SharedItem*, std::wstring>>& copies);

// The button list's lines rewritten the same way; true when one changed.
bool RewriteButtonList(std::vector<std::wstring>& lines, const Restoring& r, const registry::LongPathOf& longPath);

// The writes after the archive's files are out, as one plan put back whole: the settings files,
// the button list, the button file (its folder made when `makeButtonDir`), Profiles.ini, and
// the desktop shortcut when there is one. The labels are the files' own paths as shown.
struct RestoreRequest {
  const RestoreWrites* writes = nullptr;
  std::string buttonBytes;
  bool makeButtonDir = false;
  std::wstring buttonDir;
  RestoreWrites::Write registry;
  std::optional<std::pair<std::wstring, shell::Shortcut>> shortcut;  // the link and what it starts
  std::function<std::wstring(const std::wstring&)> shown;            // a path as the user reads it
};
files::Plan RestoreSteps(const RestoreRequest& request);

}  // namespace kestrune::backup
