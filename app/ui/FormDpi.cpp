// A form laid out again at another DPI: when it moves to a monitor of another scale, and when a
// dialog opens on one. The system's DPI functions are looked up at run time, so that the program
// still starts where they are missing.
#include "ui/Form.h"

#include <commctrl.h>

#include "ui/DpiScale.h"
#include "ui/FormInternal.h"

namespace kestrune::ui {

namespace {

// Each pointer stays null where user32.dll lacks the function, so every caller tests the one it
// needs before calling it.
struct DpiFunctions {
  UINT(WINAPI* forWindow)(HWND) = nullptr;
  UINT(WINAPI* forSystem)() = nullptr;
  BOOL(WINAPI* adjustWindowRect)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  BOOL(WINAPI* parametersInfo)(UINT, UINT, void*, UINT, UINT) = nullptr;
  int(WINAPI* systemMetrics)(int, UINT) = nullptr;
};

// F is deduced from the field passed in, so nothing checks the export's real signature: the
// field's declaration has to match it exactly. A missing name leaves f null.
template <class F>
void Find(HMODULE user32, const char* name, F& f) {
  f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

const DpiFunctions& Functions() {
  // The lookup runs once, on the first call; a static local is initialised under a lock, so later
  // calls only read.
  static const DpiFunctions functions = [] {
    DpiFunctions f;
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
      Find(user32, "GetDpiForWindow", f.forWindow);
      Find(user32, "GetDpiForSystem", f.forSystem);
      Find(user32, "AdjustWindowRectExForDpi", f.adjustWindowRect);
      Find(user32, "SystemParametersInfoForDpi", f.parametersInfo);
      Find(user32, "GetSystemMetricsForDpi", f.systemMetrics);
    }
    return f;
  }();
  return functions;
}

}  // namespace

// A result of 0 counts as no answer and falls through to the screen's device context, then to the
// design DPI.
int SystemDpi() {
  if (Functions().forSystem)
    if (const UINT dpi = Functions().forSystem()) return static_cast<int>(dpi);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : dpi::kDesignDpi;
}

// A null window, or a 0 from the system, gives the system's DPI instead.
int WindowDpi(HWND hwnd) {
  if (hwnd && Functions().forWindow)
    if (const UINT dpi = Functions().forWindow(hwnd)) return static_cast<int>(dpi);
  return SystemDpi();
}

// r goes in as a client rectangle and comes out as the window's. The fallback ignores dpi and uses
// the system's frame sizes.
void AdjustFrameForDpi(RECT& r, DWORD style, bool menu, DWORD exStyle, int dpi) {
  if (Functions().adjustWindowRect && Functions().adjustWindowRect(&r, style, menu, exStyle, static_cast<UINT>(dpi)))
    return;
  AdjustWindowRectEx(&r, style, menu, exStyle);
}

NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (Functions().parametersInfo &&
      Functions().parametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
    return metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The system's metrics are for its own DPI.
  const int system = SystemDpi();
  // Only the caption font's height is converted here; in this fallback the other members stay at
  // the system's DPI.
  if (dpi != system) metrics.lfCaptionFont.lfHeight = dpi::Rescale(metrics.lfCaptionFont.lfHeight, system, dpi);
  return metrics;
}

int SystemMetricForDpi(int index, int dpi) {
  if (Functions().systemMetrics) return Functions().systemMetrics(index, static_cast<UINT>(dpi));
  // Suits only metrics that are lengths: 16 pixels at a system DPI of 96 become 24 at 144.
  return dpi::Rescale(GetSystemMetrics(index), SystemDpi(), dpi);
}

void Form::SetClientSize(int width, int height) {
  RECT r{0, 0, width, height};
  AdjustFrameForDpi(r, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), menuBar_ != nullptr,
                    static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)), dpi_);
  int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(hwnd_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The calculated frame allows for a menu bar of one row. If the menu wraps, the client area
  // comes out short: 300 asked and 280 found adds 20 to h for the second call.
  RECT client;
  GetClientRect(hwnd_, &client);
  if (client.right == width && client.bottom == height) return;
  w += width - client.right;
  h += height - client.bottom;
  SetWindowPos(hwnd_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetDpi(int dpi, const RECT* suggested) {
  // Laid out for it already: a dialog that took its owner's DPI before the system moved it.
  if (!hwnd_ || dpi <= 0 || dpi == dpi_) return;
  // Set first, since the fonts below are made from it and a nested call with the same DPI then
  // returns at once. The heights must go too: a FontKey holds no DPI, so old ones would still be
  // found.
  dpi_ = dpi;
  // Every height measured so far was measured at the old DPI.
  lineHeights_.clear();
  HFONT old = hfont_;
  hfont_ = MakeFont(font_, dpi_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  // The result that ApplyFonts tests is not needed here, as Relayout follows in any case.
  MeasureUnits();
  for (auto& [control, own] : ownFonts_) {
    DeleteObject(own.second);
    own.second = MakeFont(own.first, dpi_);
  }
  for (auto& c : controls_) {
    auto own = ownFonts_.find(c.get());
    SendMessageW(c->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(own == ownFonts_.end() ? hfont_ : own->second.second),
                 FALSE);
    // The first combo box in the form's font has just sized itself to it; its height is kept so
    // that FieldHeightOf, called through FitControls, need not create a probe.
    if (c->kind() == Kind::Combo && own == ownFonts_.end() && !lineHeights_[FontKey(font_)].field) {
      RECT r;
      GetWindowRect(c->hwnd(), &r);
      lineHeights_[FontKey(font_)].field = r.bottom - r.top;
    }
  }
  // WM_SETFONT does not hand over ownership, so the old font is deleted only after the window and
  // its controls have taken the new one.
  if (old) DeleteObject(old);
  Relayout();
  FitControls();
  for (auto& c : controls_)
    if (c->kind() == Kind::CheckList) static_cast<CheckList&>(*c).FitColumn();
  if (tips_) SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
  if (fitsCaption_) FitWidthToCaption();
  OnDpiChanged();
  if (suggested) {
    RECT now;
    GetWindowRect(hwnd_, &now);
    // Measured only now, because the layout, the caption fit and OnDpiChanged may each have
    // changed the window's size.
    const dpi::Rect placed = dpi::PlaceInSuggested({suggested->left, suggested->top, suggested->right, suggested->bottom},
                                                   now.right - now.left, now.bottom - now.top);
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The fonts were set without redrawing, so the frame and all children are painted once, here.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace kestrune::ui
