#pragma once
// A window procedure put in front of a window's own. comctl32's subclasses look their chain up in a
// window property at every message, which under Wine is a round trip to the server (about 70 µs a
// message against about 1 µs for the control itself); this chain is kept in the process.

#include <windows.h>

namespace kestrune::ui {

// Puts `proc` in front of the window's procedure, with `data` for it to read back. A window takes
// each proc once; the hook goes with the window.
void HookWindow(HWND hwnd, WNDPROC proc, void* data);
void* HookData(HWND hwnd, WNDPROC proc);
// Hands a message on to the procedure behind `proc`. `proc` must hand on WM_NCDESTROY.
LRESULT CallNextProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace kestrune::ui
