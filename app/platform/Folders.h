#pragma once
// Folders: existence, the subfolders a user sees, and the shell's move to the recycle bin.

#include <functional>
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

// Where a file or folder sent to the recycle bin ended up, as the disk shows it afterwards.
enum class Recycled {
  ToTheBin,  // gone, and in the bin
  Kept,      // still there: declined, cancelled, refused, or stopped before a deletion for good
  ForGood,   // gone, and not in the bin
};

// Sends one file or folder with its contents to the recycle bin through the shell: its file
// operation object where the system has one, stopping every item the shell would delete for good;
// else its older file operation, which warns before such a deletion. `ask`: with the shell's own
// confirmation; `owner` (a HWND) owns the shell's boxes. Without a recycle bin nothing is asked or
// moved: the item must stay recoverable.
Recycled Recycle(const std::wstring& path, bool ask, void* owner);

namespace testing {
// Makes the shell's file operation object (an IFileOperation*, owned by the caller) in place of the
// system's; one that returns null stands for a system without it.
void SetFileOperationMaker(std::function<void*()> maker);
}  // namespace testing

}  // namespace kestrune::desktop
