#pragma once
// Folders: existence, the subfolders a user sees, and the shell's move to the recycle bin.

#include <string>
#include <vector>

namespace kestrune::desktop {

bool FolderExists(const std::wstring& path);

// One thing directly inside a folder.
struct FolderEntry {
  std::wstring name;
  bool folder = false;
  bool hidden = false;  // hidden or system
};
// Everything directly inside `folder` but "." and "..", in the order the file system lists them.
// A missing folder gives none.
std::vector<FolderEntry> FolderEntries(const std::wstring& folder);

// The path as the system resolves it (relative parts, "..", "/" and trailing dots and blanks
// gone); empty when it cannot be resolved.
std::wstring FullPath(const std::wstring& path);

// The path with its 8.3 short names ("PROGRA~1") in their long form; empty when the path does not
// exist or cannot be read.
std::wstring LongPath(const std::wstring& path);

// Whether the drive of `path` has a recycle bin (under Wine: whether the desktop's trash is there).
bool RecycleBinAvailable(const std::wstring& path);

// Moves one folder with its contents to the recycle bin through the shell's file operation, with
// undo allowed and the shell's own confirmation and progress, no owner window. True only when the
// shell reports success, nothing was cancelled, and the folder is gone. Without a recycle bin
// nothing is asked or moved: the folder must stay recoverable.
bool RecycleFolder(const std::wstring& folder);

}  // namespace kestrune::desktop
