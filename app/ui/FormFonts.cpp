// The window's font and the controls' own, and the heights of one-line controls that follow them.
#include "ui/Form.h"

#include <commctrl.h>

#include <cstdlib>
#include <map>

#include "ui/FormInternal.h"

namespace kestrune::ui {

HFONT MakeFont(const FontChoice& f, int dpi) {
  return CreateFontW(dpi::FontHeight(f.size, dpi), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, FALSE, FALSE,
                     f.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     f.face.c_str());
}

std::wstring FontKey(const FontChoice& f) {
  return f.face + L"|" + std::to_wstring(f.size) + L"|" + std::to_wstring(f.charset) + (f.bold ? L"b" : L"") +
         (f.italic ? L"i" : L"");
}

void Form::SetFont(const FontChoice& font) {
  if (!hwnd_) {  // before Create: the controls are made in it
    font_ = font;
    return;
  }
  const bool same = hfont_ && font == font_;
  font_ = font;
  if (!same) ApplyFonts();  // the controls show it already
}

void Form::SetControlFont(Control& control, const FontChoice& font) {
  auto it = ownFonts_.find(&control);
  if (it != ownFonts_.end()) {
    if (it->second.first == font) return;  // it shows that font already
    DeleteObject(it->second.second);
  }
  HFONT h = MakeFont(font, dpi_);
  ownFonts_[&control] = {font, h};
  // As in ApplyFonts: a hidden window is painted whole when shown.
  SendMessageW(control.hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(h), IsWindowVisible(hwnd_));
  FitHeight(control, font, h);
}

FontChoice Form::ControlFont(const Control& control) const {
  auto it = ownFonts_.find(&control);
  return it == ownFonts_.end() ? font_ : it->second.first;
}

void Form::ApplyFonts() {
  HFONT old = hfont_;
  hfont_ = MakeFont(font_, dpi_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  if (MeasureUnits()) Relayout();
  // A hidden window is painted whole when shown; redrawing each control now only costs time.
  const BOOL redraw = IsWindowVisible(hwnd_);
  for (auto& c : controls_) {
    if (ownFonts_.count(c.get())) continue;
    SendMessageW(c->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), redraw);
    // A combo box of the window has just taken its height from the font: the edit fields' one.
    if (c->kind() == Kind::Combo && !lineHeights_[FontKey(font_)].field) {
      RECT r;
      GetWindowRect(c->hwnd(), &r);
      lineHeights_[FontKey(font_)].field = r.bottom - r.top;
    }
  }
  FitControls();
  if (old) DeleteObject(old);
}

void Form::FitControls() {
  for (auto& c : controls_) {
    auto own = ownFonts_.find(c.get());
    if (own == ownFonts_.end())
      FitHeight(*c, font_, hfont_);
    else
      FitHeight(*c, own->second.first, own->second.second);
  }
  if (tips_) SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  for (auto& c : controls_)
    if (c->kind() == Kind::PageControl) static_cast<PageControl&>(*c).ArrangePages();
}

void Form::FitHeight(Control& c, const FontChoice& choice, HFONT font) {
  const RECT& layout = c.layout_;
  int height = 0;
  int top = layout.top;
  switch (c.kind()) {
    case Kind::Edit:
    case Kind::SpinEdit: height = FieldHeightOf(choice, font); break;
    case Kind::Label:
      if (c.design_.bottom - c.design_.top > kOneLineLabelMax) return;
      height = TextHeightOf(choice, font);
      // Within the layout's rectangle it runs into nothing the layout did not put there.
      if (height > layout.bottom - layout.top) top = LabelTop(c, height);
      break;
    case Kind::CheckBox:
    case Kind::Radio: {
      // Their box is drawn at the layout's size; a larger font only makes them taller.
      const int needed = TextHeightOf(choice, font) + Scale(2);
      height = needed > layout.bottom - layout.top ? needed : layout.bottom - layout.top;
      break;
    }
    default: return;  // a combo box takes its height from its font itself
  }
  RECT r;
  GetWindowRect(c.hwnd(), &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(c.hwnd()), reinterpret_cast<POINT*>(&r), 2);
  if (r.bottom - r.top == height && (c.kind() != Kind::Label || r.top == top)) return;  // as it is
  int width = r.right - r.left;
  if (c.kind() == Kind::SpinEdit) width = layout.right - layout.left;  // the arrows are placed again below
  if (c.kind() == Kind::Label)
    SetWindowPos(c.hwnd(), nullptr, layout.left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(c.hwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (c.kind() == Kind::SpinEdit) {
    HWND arrows = static_cast<SpinEdit&>(c).Arrows();
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(c.hwnd()), 0);
  }
}

// A label keeps the layout's top unless its text would run into a control below it, beside it in
// its parent or standing on the window over its page; then it rises by as much, up to the parent's top.
int Form::LabelTop(const Control& label, int height) const {
  const HWND parent = GetParent(label.hwnd());
  POINT origin{0, 0};
  MapWindowPoints(parent, hwnd_, &origin, 1);
  const RECT& own = label.layout_;
  const int top = own.top + origin.y, left = own.left + origin.x, right = own.right + origin.x;
  int limit = top + height;
  for (auto& o : controls_) {
    if (o.get() == &label || o->kind() == Kind::Page || o->kind() == Kind::PageControl) continue;
    const HWND op = GetParent(o->hwnd());
    if (op != parent && op != hwnd_) continue;
    const RECT r = o->BoundsInForm();
    if (r.left >= right || r.right <= left || r.top < top) continue;
    if (r.top < limit) limit = r.top;
  }
  const int risen = own.top - (top + height - limit);
  return risen < 0 ? 0 : risen;
}

int Form::TextHeightOf(const FontChoice& choice, HFONT font) {
  LineHeights& h = lineHeights_[FontKey(choice)];
  if (h.text) return h.text;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  h.text = tm.tmHeight > 0 ? tm.tmHeight : 1;
  return h.text;
}

// An edit field is as high as the system makes a drop-down combo box with the same font, so that
// the two stand level side by side.
int Form::FieldHeightOf(const FontChoice& choice, HFONT font) {
  const int text = TextHeightOf(choice, font);
  LineHeights& h = lineHeights_[FontKey(choice)];
  if (h.field) return h.field;
  HWND probe = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 0, Scale(100),
                               Scale(200), hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (probe) {
    SendMessageW(probe, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT r;
    GetWindowRect(probe, &r);
    h.field = r.bottom - r.top;
    DestroyWindow(probe);
  }
  if (h.field <= text) h.field = text + 2 * GetSystemMetrics(SM_CYEDGE) + Scale(4);
  return h.field;
}

FontChoice Form::RealisedFont() const {
  FontChoice f = font_;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, hfont_);
  wchar_t face[LF_FACESIZE] = {};
  if (GetTextFaceW(dc, LF_FACESIZE, face) > 0) f.face = face;
  TEXTMETRICW tm{};
  if (GetTextMetricsW(dc, &tm)) {
    // A scalable face rounds its em height by a pixel either way; a bitmap face gives the nearest
    // size it has.
    const int em = tm.tmHeight - tm.tmInternalLeading;
    if (std::abs(em - MulDiv(font_.size, dpi_, 72)) > 1) f.size = MulDiv(em, 72, dpi_);
    f.charset = tm.tmCharSet;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return f;
}

}  // namespace kestrune::ui
