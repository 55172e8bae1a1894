/*
 * Takes over the drawing of a group box by hooking its window procedure. Paint requests then go to
 * a routine that draws the frame first, blots out the stretch behind the caption and writes the
 * caption there. Other messages still reach the earlier procedure, which keeps the text, font and
 * enabled state that the painting reads back.
 */
#include "ui/GroupBox.h"
#include "ui/WindowHook.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <string>

#include "platform/Desktop.h"

namespace kestrune::ui {

namespace {

void Paint(HWND box, HDC dc) {
  RECT client;
  GetClientRect(box, &client);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  HWND parent = GetParent(box);
  // The parent answers with the brush for its own background, so the patch behind the caption
  // matches it. Neither this brush nor the system one below is ours to delete.
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(box)));
  if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);

  RECT frame = client;
  // Lowers the top edge to about the middle of the caption: a text height of 16 moves it down by
  // 7.
  frame.top += tm.tmHeight / 2 - 1;
  const bool enabled = IsWindowEnabled(box) != 0;
  COLORREF textColor = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // With visual styles the frame and the caption's colour come from the theme, as the system's own
  // group boxes draw them.
  if (HTHEME theme = IsThemeActive() ? OpenThemeData(box, L"BUTTON") : nullptr) {
    const int state = enabled ? GBS_NORMAL : GBS_DISABLED;
    DrawThemeBackground(theme, dc, BP_GROUPBOX, state, &frame, nullptr);
    COLORREF themed;
    if (SUCCEEDED(GetThemeColor(theme, BP_GROUPBOX, state, TMT_TEXTCOLOR, &themed))) textColor = themed;
    CloseThemeData(theme);
  } else {
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  }

  const std::wstring caption = desktop::WindowText(box);
  if (!caption.empty()) {
    RECT text{client.left + 8, client.top, client.right - 8, client.top + tm.tmHeight};
    // Only measures, replacing the right and bottom edges of `text` with those of the caption.
    DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
    // Room for the overhang of the last letter, which the measure leaves out.
    RECT back{text.left - 1, text.top, text.right + tm.tmAveCharWidth / 2 + 1, text.bottom};
    FillRect(dc, &back, brush);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, textColor);
    DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_NOCLIP);
  }
  if (oldFont) SelectObject(dc, oldFont);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Claims the erasing as done, so that the background is not filled over the controls showing
    // through.
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT:
    case WM_ENABLE: {
      // The earlier procedure must store the new text or state first, since the repaint reads it
      // back.
      const LRESULT result = CallNextProc(BoxProc, hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
  }
  return CallNextProc(BoxProc, hwnd, msg, wp, lp);
}

}  // namespace

void PaintGroupBoxWhole(Control& box) {
  HWND h = box.hwnd();
  // The box lies above the options inside it in the window order; it must not hide them.
  SetWindowLongPtrW(h, GWL_EXSTYLE, GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  HookWindow(h, BoxProc, nullptr);
  // Moves nothing; SWP_FRAMECHANGED makes the window take up the changed style.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace kestrune::ui
