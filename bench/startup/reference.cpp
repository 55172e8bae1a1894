// The reference of the start-up benchmark: a minimal window program with the program's manifest,
// the same system libraries, a menu and a tab control, at the size of the main window.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <uxtheme.h>

namespace {

// Shared by wWinMain, which sets it once the tab control exists, and Proc, which sizes the control
// through it. It is still null while the main window is being created, so Proc tests it before
// use.
HWND g_tabs = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      // WM_SIZE carries the new client width in the low word of lp and the height in the high
      // word, so the tab control fills the whole client area.
      if (g_tabs) MoveWindow(g_tabs, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_DESTROY:
      // Closing reaches this point through DefWindowProcW, which destroys the window on WM_CLOSE.
      // The quit message then makes GetMessageW return 0 and ends the loop.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Never true at run time: it only keeps the import of every library the program imports.
volatile bool g_never = false;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (g_never) {
    CHOOSEFONTW cf{};
    ChooseFontW(&cf);
    ShellExecuteW(nullptr, nullptr, L"", nullptr, nullptr, SW_SHOW);
    EnableThemeDialogTexture(nullptr, ETDT_ENABLETAB);
    CoTaskMemFree(nullptr);
  }
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class brush may be a system colour index plus one instead of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"StartupReference";
  RegisterClassExW(&wc);

  HMENU bar = CreateMenu(), file = CreatePopupMenu(), help = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 1, L"&Exit");
  AppendMenuW(help, MF_STRING, 2, L"&About");
  // For MF_POPUP the id argument holds the submenu's handle.
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, 515, 334};
  // Grows the 515 by 334 client area by the frame, caption and menu bar. Left and top become
  // negative, hence the subtractions below.
  AdjustWindowRectEx(&r, style, TRUE, 0);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Start-up reference", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              r.right - r.left, r.bottom - r.top, nullptr, bar, instance, nullptr);
  g_tabs = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 515, 334, hwnd,
                           nullptr, instance, nullptr);
  SendMessageW(g_tabs, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  const wchar_t* captions[] = {L"Manage &Profiles", L"Customi&ze Opera", L"Customize &Toolbar"};
  for (int i = 0; i < 3; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(captions[i]);
    SendMessageW(g_tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  UpdateWindow(hwnd);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
