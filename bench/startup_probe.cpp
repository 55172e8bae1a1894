// The probe behind the start-up floor: makes the program's windows as kestrune.exe starts them (the
// application window, then the main window with the page it shows first, shown and drawn) and
// writes what it finds as a table of plain data for bench/startup/floor.cpp: every window's class,
// style, extended style, rectangle, text and font, the items of tab controls and combo boxes, the
// state of check boxes, the classes the program registers and the menu bar. The floor program is
// compiled from that table, so it follows the layout as it changes.
//   startup_probe.exe <install>\kestrune.exe <out.inc>     (bench/startup.sh runs it)
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "frmProfile.h"
#include "ui/Form.h"

namespace {

// Writes text as C++ source for a wide string literal. Any character outside the plain set becomes
// a four-digit hex escape, and the literal is closed and reopened after it, because a hex escape
// would otherwise swallow following hex digits. A/B becomes L"A\x002F" L"B", which the compiler
// joins again. Quotes and backslashes take the same path, so they cannot end the literal early.
std::string Literal(const std::wstring& text) {
  std::string out = "L\"";
  for (wchar_t c : text) {
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L' ' ||
        c == L'&' || c == L'.' || c == L'-' || c == L',' || c == L':' || c == L'(' || c == L')') {
      out.push_back(static_cast<char>(c));
    } else {
      char esc[16];
      std::snprintf(esc, sizeof esc, "\\x%04X\" L\"", static_cast<unsigned>(c));
      out += esc;
    }
  }
  return out + "\"";
}

std::wstring ClassOf(HWND h) {
  wchar_t name[256] = {};
  GetClassNameW(h, name, 256);
  return name;
}

// The buffer has one place more than the reported length for the terminator. The count
// GetWindowTextW returns then cuts the string to what was copied, which is nothing for a window
// without text.
std::wstring TextOf(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  s.resize(static_cast<size_t>(GetWindowTextW(h, &s[0], n + 1)));
  return s;
}

// Window returns on these before it takes an index, so neither they nor their children get a row.
bool Skipped(const std::wstring& cls) {
  // Made by the system or by a control for itself, not by the program.
  return cls == L"IME" || cls == L"MSCTFIME UI" || cls == L"ComboLBox";
}

// Window class names are matched without regard to letter case.
bool SameClass(const std::wstring& a, const wchar_t* b) { return lstrcmpiW(a.c_str(), b) == 0; }

// Collects the rows of the five tables as source text. Position carries meaning: a window's
// parent, an item's window and a window's font are row numbers in their tables, so rows may only
// be appended, and count must stay equal to the number of window rows.
struct Probe {
  std::vector<std::string> windows, items, fonts, classes, menu;
  std::map<std::wstring, int> fontIndex;
  std::map<std::wstring, bool> classSeen;
  int count = 0;

  // Returns the row of the window's font in the font table, adding it on first sight, or -1 when
  // the window reports no font. The floor program sends WM_SETFONT only for rows from 0 up.
  int Font(HWND h) {
    HFONT f = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    if (!f) return -1;
    LOGFONTW lf{};
    if (!GetObjectW(f, sizeof lf, &lf)) return -1;
    wchar_t key[128];
    // The key holds the same fields as the row, so different font handles with equal fields share
    // one row.
    std::swprintf(key, 128, L"%ld/%ld/%ld/%d/%d/%d/%d/%d/%ls", lf.lfHeight, lf.lfWidth, lf.lfWeight, lf.lfItalic,
                  lf.lfUnderline, lf.lfCharSet, lf.lfQuality, lf.lfPitchAndFamily, lf.lfFaceName);
    auto it = fontIndex.find(key);
    if (it != fontIndex.end()) return it->second;
    char line[512];
    std::snprintf(line, sizeof line, "    {%ld, %ld, %ld, %d, %d, %d, %d, %d, %s},", lf.lfHeight, lf.lfWidth,
                  lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfCharSet, lf.lfQuality, lf.lfPitchAndFamily,
                  Literal(lf.lfFaceName).c_str());
    fonts.push_back(line);
    const int index = static_cast<int>(fonts.size()) - 1;
    fontIndex[key] = index;
    return index;
  }

  // The name is marked as seen before the checks, so a class that gets no row is not examined
  // again for its next window.
  void Class(HWND h, const std::wstring& cls) {
    if (classSeen.count(cls)) return;
    classSeen[cls] = true;
    // Only the program's own classes are made again; the system's and the common controls' exist.
    if (reinterpret_cast<HMODULE>(GetClassLongPtrW(h, GCLP_HMODULE)) != GetModuleHandleW(nullptr)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), cls.c_str(), &wc) || (wc.style & CS_GLOBALCLASS)) return;
    char line[512];
    std::snprintf(line, sizeof line, "    {%s, 0x%lX, %lld},", Literal(cls).c_str(), static_cast<unsigned long>(wc.style),
                  static_cast<long long>(reinterpret_cast<INT_PTR>(wc.hbrBackground)));
    classes.push_back(line);
  }

  // Records a window, then its children, depth first. The index is taken before the recursion, so
  // a parent's row precedes those of its children and the floor program already has the parent
  // when it creates them. A parent of -1 means a top-level window.
  void Window(HWND h, int parent) {
    const std::wstring cls = ClassOf(h);
    if (Skipped(cls)) return;
    Class(h, cls);
    RECT r;
    GetWindowRect(h, &r);
    HWND p = GetParent(h);
    // GetWindowRect gives screen coordinates, but a child is created at a position relative to its
    // parent's client area. With that area starting at 100,200 on the screen, a child at 110,230
    // is written as 10,30.
    if (parent >= 0 && p) MapWindowPoints(HWND_DESKTOP, p, reinterpret_cast<POINT*>(&r), 2);
    const LONG style = GetWindowLongW(h, GWL_STYLE), ex = GetWindowLongW(h, GWL_EXSTYLE);
    int check = -1;
    if (SameClass(cls, L"Button")) check = static_cast<int>(SendMessageW(h, BM_GETCHECK, 0, 0));
    const int index = count++;
    char line[2048];
    // A combo box gets an empty text here because its text follows in an item row. The menu flag
    // is limited to top-level windows, as GetMenu has no defined result for a child.
    std::snprintf(line, sizeof line, "    {%d, %s, %s, 0x%lX, 0x%lX, %ld, %ld, %ld, %ld, %d, %d, %d},", parent,
                  Literal(cls).c_str(), Literal(SameClass(cls, L"ComboBox") ? L"" : TextOf(h)).c_str(),
                  static_cast<unsigned long>(style), static_cast<unsigned long>(ex), r.left, r.top, r.right - r.left,
                  r.bottom - r.top, Font(h), check, GetMenu(h) && parent < 0 ? 1 : 0);
    windows.push_back(line);
    if (SameClass(cls, WC_TABCONTROLW)) {
      const int n = static_cast<int>(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        wchar_t text[256] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(h, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        items.push_back("    {" + std::to_string(index) + ", " + Literal(text) + "},");
      }
    }
    if (SameClass(cls, L"ComboBox")) {
      const int n = static_cast<int>(SendMessageW(h, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        std::wstring s(static_cast<size_t>(SendMessageW(h, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        s.resize(static_cast<size_t>(SendMessageW(h, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&s[0]))));
        items.push_back("    {" + std::to_string(index) + ", " + Literal(s) + "},");
      }
      // A null item text marks this row as the text the box shows. It comes after the items, so
      // the floor program sets it once the list is filled.
      items.push_back("    {" + std::to_string(index) + ", nullptr, " + Literal(TextOf(h)) + "},");
      return;  // its edit and list are its own
    }
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) Window(c, index);
  }

  // Writes the menu depth first: the items of a popup follow its own row, one level deeper. File
  // holding Exit, then Help, gives depths 0, 1, 0, and FillMenu ends a popup where the depth
  // changes.
  void Menu(HMENU m, int depth) {
    const int n = GetMenuItemCount(m);
    for (int i = 0; i < n; ++i) {
      wchar_t text[256] = {};
      MENUITEMINFOW mi{};
      mi.cbSize = sizeof mi;
      mi.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID | MIIM_FTYPE | MIIM_STATE;
      mi.dwTypeData = text;
      mi.cch = 256;
      // TRUE selects the item by position, which also works for separators and for items that
      // share an id.
      GetMenuItemInfoW(m, static_cast<UINT>(i), TRUE, &mi);
      char line[1024];
      std::snprintf(line, sizeof line, "    {%d, %u, 0x%X, 0x%X, %d, %s},", depth, mi.wID, mi.fType, mi.fState,
                    mi.hSubMenu ? 1 : 0, Literal(text).c_str());
      menu.push_back(line);
      if (mi.hSubMenu) Menu(mi.hSubMenu, depth + 1);
    }
  }
};

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_probe <install>\\kestrune.exe <out.inc>\n");
    return 2;
  }
  // As the program starts: its application window, then the main window with its first page.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ApplicationProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KestruneApplication";
  RegisterClassExW(&wc);
  HWND application = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, kestrune::ui::kAppTitle, WS_POPUP, 0, 0, 0,
                                     0, nullptr, nullptr, wc.hInstance, nullptr);
  benchsupport::Answers services;
  kestrune::TfrmProfile w(services, argv[1]);
  w.CreateAll(true);
  w.Show();
  UpdateWindow(w.hwnd());

  Probe probe;
  // The application window comes first and so takes row 0.
  probe.Window(application, -1);
  probe.Window(w.hwnd(), -1);
  // The hint windows and any other top-level window the program made.
  struct Others {
    Probe* probe;
    HWND skip1, skip2;
  } others{&probe, application, w.hwnd()};
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    auto* o = reinterpret_cast<Others*>(lp);
    // Both windows already have rows, and a second visit would duplicate them.
    if (h != o->skip1 && h != o->skip2) o->probe->Window(h, -1);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&others));
  if (HMENU bar = GetMenu(w.hwnd())) probe.Menu(bar, 0);

  // Binary mode keeps the line ends as written.
  FILE* out = _wfopen(argv[2], L"wb");
  if (!out) return 1;
  std::fprintf(out, "// Generated by startup_probe.exe from the program's windows; made again by bench/startup.sh.\n");
  // Writes one array and its count constant, named as the floor program uses them.
  auto table = [&](const char* type, const char* name, const std::vector<std::string>& rows) {
    std::fprintf(out, "static const %s %s[] = {\n", type, name);
    for (const std::string& r : rows) std::fprintf(out, "%s\n", r.c_str());
    // C++ has no empty arrays, so an empty table gets one blank row. Its count stays 0, and loops
    // up to the count do not read that row.
    if (rows.empty()) std::fprintf(out, "    {},\n");
    std::fprintf(out, "};\nstatic const int %sCount = %d;\n", name, static_cast<int>(rows.size()));
  };
  table("FloorClass", "kClasses", probe.classes);
  table("FloorFont", "kFonts", probe.fonts);
  table("FloorWindow", "kWindows", probe.windows);
  table("FloorItem", "kItems", probe.items);
  table("FloorMenuItem", "kMenu", probe.menu);
  std::fclose(out);
  std::printf("%d windows, %zu fonts, %zu classes, %zu items, %zu menu items\n", probe.count, probe.fonts.size(),
              probe.classes.size(), probe.items.size(), probe.menu.size());
  w.Close();
  DestroyWindow(application);
  return 0;
}
