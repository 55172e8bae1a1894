#pragma once
// The install folder's write access: the check at start-up and the one-time fix that the program
// runs elevated (`kestrune.exe /grant-access "<install folder>"`).

#include <functional>
#include <string>

#include "platform/InstallAccess.h"

namespace kestrune::access {

// Makes and deletes a file in `folder`: 0 when that works, else the system's code of the refusal.
// Only a real write tells: an access token may allow what the folder's entries refuse.
unsigned long WriteRefusal(const std::wstring& folder);

// Whether the program can do its writes into the install folder `installDir`: make files in
// `Profiles\` (in the folder itself while there is none) and write `Profiles.ini` and the default
// install's settings file where they are. The one-time fix opens up exactly these and never the
// folder itself, so its files are then written in place. 0, or the system's code of the refusal.
unsigned long InstallWriteRefusal(const std::wstring& installDir);

// The one-time fix of the install folder `folder`: gives the Users group Modify on what
// GrantTargets lists (making `Profiles\` and `Profiles.ini` when missing), then moves the user's
// VirtualStore copies of the install's files over the real ones and removes the emptied
// VirtualStore folders. Returns the exit code of the fix (ExitCode). `grant` sets the entry on one
// target (GrantUsersModify; a test may watch what it is given); it returns 0 or the system's code.
using Grant = std::function<unsigned long(const Target& target)>;
unsigned long GrantAccess(const std::wstring& folder, const Grant& grant = nullptr);

// Adds a Modify entry for the Users group to the target's own entries, which a folder passes on to
// the files and folders in it. 0 or the system's code.
unsigned long GrantUsersModify(const Target& target);

// The same for a command line: the fix when it asks for one, else nothing. Returns the exit code.
unsigned long RunCommandLine(const std::wstring& arguments);

// The current user's local application data folder (where VirtualStore lives); empty when unknown.
std::wstring LocalAppData();

}  // namespace kestrune::access
