#pragma once
// Measures the captions a window shows, each in its control's own font, against the room its
// control gives it: a push button's inside, a group box's top edge, a check box's or radio
// button's room beside its box, a label's rectangle (a label with room for more than one line may
// wrap), a tab's place in its row. Controls that stand partly outside their parent count as cut.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace kestrune::testing {

inline std::string NarrowText(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

struct CaptionMeasure {
  SIZE line{};     // one line, the marked letter's "&" left out
  RECT wrapped{};  // broken into lines at `width`
  int lineHeight = 0;
};

inline CaptionMeasure MeasureCaption(HWND h, const std::wstring& text, int width) {
  CaptionMeasure m;
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  m.line = {r.right, r.bottom};
  m.wrapped = {0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &m.wrapped, DT_CALCRECT | DT_WORDBREAK);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  m.lineHeight = tm.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return m;
}

// Every visible caption of `top` and its descendants that does not fit, described.
inline std::vector<std::string> CutCaptions(HWND top) {
  std::vector<std::string> cut;
  std::vector<HWND> all;
  EnumChildWindows(top, [](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&all));
  const int edge = GetSystemMetrics(SM_CXEDGE);
  for (HWND h : all) {
    if (!IsWindowVisible(h)) continue;
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    const std::wstring kind = cls;
    const int n = GetWindowTextLengthW(h);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(h, &text[0], n + 1);
    text.resize(static_cast<size_t>(n));
    RECT client;
    GetClientRect(h, &client);
    const LONG style = GetWindowLongW(h, GWL_STYLE);
    auto note = [&](const char* why, long need, long room) {
      cut.push_back(NarrowText(kind) + " \"" + NarrowText(text) + "\": " + why + " " + std::to_string(need) + " > " +
                    std::to_string(room));
    };
    if (kind == L"SysTabControl32") {
      if (SendMessageW(h, TCM_GETROWCOUNT, 0, 0) > 1) note("tab rows", SendMessageW(h, TCM_GETROWCOUNT, 0, 0), 1);
      for (int i = 0, count = static_cast<int>(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0)); i < count; ++i) {
        RECT item;
        SendMessageW(h, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
        if (item.right > client.right) note("tab", item.right, client.right);
      }
      continue;
    }
    if (kind == L"SysHeader32") {
      // A list's column titles: the header draws each between a margin on either side and cuts
      // the rest to "...". A column narrower than its margins is one kept out of sight.
      const int margin = static_cast<int>(SendMessageW(h, HDM_GETBITMAPMARGIN, 0, 0));
      for (int i = 0, count = static_cast<int>(SendMessageW(h, HDM_GETITEMCOUNT, 0, 0)); i < count; ++i) {
        wchar_t title[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = title;
        item.cchTextMax = 256;
        SendMessageW(h, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        if (item.cxy <= 2 * margin) continue;
        text = title;
        const CaptionMeasure m = MeasureCaption(h, text, item.cxy);
        if (m.line.cx > item.cxy - 2 * margin) note("column title", m.line.cx, item.cxy - 2 * margin);
      }
      continue;
    }
    if (text.empty()) continue;
    // Whole inside its parent.
    RECT r, parent;
    GetWindowRect(h, &r);
    HWND p = GetParent(h);
    MapWindowPoints(HWND_DESKTOP, p, reinterpret_cast<POINT*>(&r), 2);
    GetClientRect(p, &parent);
    if (r.right > parent.right) note("beyond its parent's right", r.right, parent.right);
    if (r.bottom > parent.bottom) note("beyond its parent's bottom", r.bottom, parent.bottom);
    if (kind == L"Button") {
      const LONG type = style & BS_TYPEMASK;
      const CaptionMeasure m = MeasureCaption(h, text, client.right);
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        const long room = client.right - 2 * (edge + 3);
        if (m.line.cx > room) note("button", m.line.cx, room);
        if (m.line.cy > client.bottom - 2 * edge) note("button height", m.line.cy, client.bottom - 2 * edge);
      } else if (type == BS_GROUPBOX) {
        const long room = client.right - 2 * 8;
        if (m.line.cx > room) note("group box", m.line.cx, room);
      } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                 type == BS_AUTORADIOBUTTON) {
        const long room = client.right - (GetSystemMetrics(SM_CXMENUCHECK) + 4);
        if (m.line.cx > room) note("option", m.line.cx, room);
      }
    } else if (kind == L"Static") {
      const CaptionMeasure m = MeasureCaption(h, text, client.right);
      if (client.bottom < 2 * m.lineHeight) {
        if (m.line.cx > client.right) note("label", m.line.cx, client.right);
        if (m.line.cy > client.bottom) note("label height", m.line.cy, client.bottom);
      } else {
        if (m.wrapped.right > client.right) note("label word", m.wrapped.right, client.right);
        if (m.wrapped.bottom > client.bottom) note("label lines", m.wrapped.bottom, client.bottom);
      }
    }
  }
  return cut;
}

}  // namespace kestrune::testing
