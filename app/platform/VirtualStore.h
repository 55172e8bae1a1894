#pragma once
// What the browser sees: Windows lets a program it virtualizes (the browser of 2002 is one) write
// its changes to files under a protected folder into the user's VirtualStore, and reads those
// copies first. Once the install folder is set, every read and write of the file layer goes to
// such a copy of a file inside the install folder when there is one, so that the tabs show, Apply
// writes and creation copies what the browser itself uses.

#include <string>

namespace kestrune::files {

// The install folder and this user's local application data folder; empty ones switch it off.
// Looks once whether the install has a VirtualStore folder at all.
void SetVirtualStore(const std::wstring& installDir, const std::wstring& localAppData);

// The path the browser uses for `path`: its VirtualStore copy when there is one, else `path`.
std::wstring AsTheBrowserSees(const std::wstring& path);

// Where the VirtualStore copy of `path` (a file or a folder) is when there is one; empty otherwise.
std::wstring BrowserCopy(const std::wstring& path);
// Where a VirtualStore copy of `path` would be, there or not, for a path inside the install folder
// while the install has a VirtualStore folder; empty otherwise.
std::wstring BrowserCopyPlace(const std::wstring& path);

}  // namespace kestrune::files
