#pragma once
// What the files of ui::Form share among themselves; not for the form's users.

#include <windows.h>

#include <set>
#include <string>

#include "ui/Services.h"

namespace kestrune::ui {

class Form;

// Every form that has a window, for the message loop to find the one a message is for.
std::set<Form*>& Forms();

HFONT MakeFont(const FontChoice& f, int dpi);
// A font's description, the key of the heights measured in it.
std::wstring FontKey(const FontChoice& f);

// The system's DPI functions of Windows 10, found at run time: before them (Windows 7 and 8)
// every window has the system's DPI and the functions without a DPI serve.
int SystemDpi();
// The DPI the system gives a window: that of its monitor for a program aware of each monitor's.
int WindowDpi(HWND hwnd);
void AdjustFrameForDpi(RECT& r, DWORD style, bool menu, DWORD exStyle, int dpi);
NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi);
int SystemMetricForDpi(int index, int dpi);

// A label is one line high in the layout when it has room for less than two lines of the form's
// design font (8 points: 13 pixels a line at 96 DPI).
constexpr int kOneLineLabelMax = 25;

}  // namespace kestrune::ui
