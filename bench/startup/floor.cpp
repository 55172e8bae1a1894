// The floor of the start-up benchmark: the windows kestrune.exe shows when it starts (class, style,
// size, text, font, tab and combo box items, check states, menu bar), made with plain
// CreateWindowExW calls from the table that bench/startup_probe.cpp wrote of the program's own
// windows, with the program's manifest and system libraries. Nothing is read or computed: what is
// left is the cost of the windows themselves.
//   bench/startup.sh probes the program, compiles this with the table (floor_windows.inc) and times both.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <vector>

namespace {

struct FloorClass {
  const wchar_t* name;
  unsigned style;
  long long brush;
};
struct FloorFont {
  long height, width, weight;
  int italic, underline, charset, quality, pitch;
  const wchar_t* face;
};
struct FloorWindow {
  int parent;
  const wchar_t* cls;
  const wchar_t* text;
  unsigned long style, exStyle;
  long x, y, w, h;
  int font, check, menu;
};
struct FloorItem {
  int window;
  const wchar_t* text;
  const wchar_t* shown = nullptr;  // a combo box's text, after its items
};
struct FloorMenuItem {
  int depth;
  unsigned id, type, state;
  int popup;
  const wchar_t* text;
};

#include "floor_windows.inc"

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The menu items from `at` on at `depth`, into `menu`; returns the index after them.
int FillMenu(HMENU menu, int at, int depth) {
  while (at < kMenuCount && kMenu[at].depth == depth) {
    const FloorMenuItem& m = kMenu[at++];
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_STRING | MIIM_ID | MIIM_FTYPE | MIIM_STATE;
    mi.fType = m.type;
    mi.fState = m.state;
    mi.wID = m.id;
    mi.dwTypeData = const_cast<wchar_t*>(m.text);
    if (m.popup) {
      mi.fMask |= MIIM_SUBMENU;
      mi.hSubMenu = CreatePopupMenu();
      at = FillMenu(mi.hSubMenu, at, depth + 1);
    }
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
  }
  return at;
}

volatile bool g_never = false;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (g_never) {  // keeps the imports of every library the program imports
    CHOOSEFONTW cf{};
    ChooseFontW(&cf);
    ShellExecuteW(nullptr, nullptr, L"", nullptr, nullptr, SW_SHOW);
    EnableThemeDialogTexture(nullptr, ETDT_ENABLETAB);
    CoTaskMemFree(nullptr);
  }
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  for (int i = 0; i < kClassesCount; ++i) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = kClasses[i].style;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(kClasses[i].brush));
    wc.lpszClassName = kClasses[i].name;
    RegisterClassExW(&wc);
  }
  std::vector<HFONT> fonts;
  for (int i = 0; i < kFontsCount; ++i) {
    LOGFONTW lf{};
    lf.lfHeight = kFonts[i].height;
    lf.lfWidth = kFonts[i].width;
    lf.lfWeight = kFonts[i].weight;
    lf.lfItalic = static_cast<BYTE>(kFonts[i].italic);
    lf.lfUnderline = static_cast<BYTE>(kFonts[i].underline);
    lf.lfCharSet = static_cast<BYTE>(kFonts[i].charset);
    lf.lfQuality = static_cast<BYTE>(kFonts[i].quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(kFonts[i].pitch);
    lstrcpynW(lf.lfFaceName, kFonts[i].face, LF_FACESIZE);
    fonts.push_back(CreateFontIndirectW(&lf));
  }
  std::vector<HWND> made(static_cast<size_t>(kWindowsCount), nullptr);
  std::vector<HWND> shown;
  for (int i = 0; i < kWindowsCount; ++i) {
    const FloorWindow& w = kWindows[i];
    HMENU menu = nullptr;
    if (w.menu && kMenuCount) {
      menu = CreateMenu();
      FillMenu(menu, 0, 0);
    }
    const bool top = w.parent < 0;
    // Top-level windows are made hidden and shown once all is made, as the program shows its window.
    const DWORD style = top ? w.style & ~WS_VISIBLE : w.style;
    HWND h = CreateWindowExW(w.exStyle, w.cls, w.text, style, w.x, w.y, w.w, w.h, top ? nullptr : made[w.parent],
                             top ? menu : reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 100)), instance, nullptr);
    made[i] = h;
    if (w.font >= 0) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[w.font]), FALSE);
    if (w.check > 0) SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(w.check), 0);
    if (top && (w.style & WS_VISIBLE)) shown.push_back(h);
  }
  for (int i = 0; i < kItemsCount; ++i) {
    const FloorItem& it = kItems[i];
    HWND h = made[it.window];
    if (!h) continue;
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (lstrcmpiW(cls, WC_TABCONTROLW) == 0) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<wchar_t*>(it.text);
      SendMessageW(h, TCM_INSERTITEMW, SendMessageW(h, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
    } else if (it.text) {
      SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it.text));
    } else if (it.shown) {
      SetWindowTextW(h, it.shown);
    }
  }
  for (HWND h : shown) {
    ShowWindow(h, SW_SHOW);
    SetForegroundWindow(h);
    UpdateWindow(h);
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
