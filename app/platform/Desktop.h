#pragma once
// Services of the desktop and the running program.

#include <windows.h>

#include <string>

namespace kestrune::desktop {

// The text (title or caption) of any window.
std::wstring WindowText(HWND window);
// The system's text for an error code (a Win32 code or an HRESULT), without its closing full stop;
// empty when the system has none.
std::wstring SystemMessage(unsigned long code);
// A top-level window whose title is exactly `title` (letter case counts), of any class.
HWND FindTopWindow(const std::wstring& title);
// Restores a minimised window and brings it to the foreground.
void BringToFront(HWND window);
// Shows a window in its normal state: restored and visible.
void ShowRestored(HWND window);
// Full path of the running program's file.
std::wstring ProgramPath();
// The folder part of a path, with its trailing backslash.
std::wstring FolderOf(const std::wstring& path);
bool FileExists(const std::wstring& path);

}  // namespace kestrune::desktop
