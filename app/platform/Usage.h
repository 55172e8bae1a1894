#pragma once
// How large a folder is and when a file was last written, as the user reads them; and starting a
// program as a shortcut would.

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>

#include "registry/ProfileStart.h"

namespace kestrune::desktop {

// The bytes of every file below `folder`, its subfolders included (links to other folders are not
// followed: they may lead back up). Nothing when `folder` is not a folder, or when `stop` turns
// true on the way (a later selection needs the answer instead).
std::optional<unsigned long long> FolderSize(const std::wstring& folder, const std::atomic<bool>& stop);

// A size as Explorer shows it ("1.21 MB"), in the user's language.
std::wstring ByteSizeText(unsigned long long bytes);

// When `file` was last written, in local time and the user's short date and time format; empty
// when the file does not exist.
std::wstring LastWriteText(const std::wstring& file);

// Starts the command and lets it go. False with the system's error code when it cannot start.
bool StartDetached(const registry::StartCommand& command, unsigned long& error);

}  // namespace kestrune::desktop
