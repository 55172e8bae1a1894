// Focus and the keyboard: where the focus goes and comes back, Tab and the arrow keys, the marked
// letters, and the buttons that Enter and Esc press.
#include "ui/Form.h"

#include <vector>

namespace kestrune::ui {

namespace {

wchar_t UpperChar(wchar_t c) {
  wchar_t buf[1] = {c};
  CharUpperBuffW(buf, 1);
  return buf[0];
}

}  // namespace

void Form::FocusControl(Control& c) {
  SetFocus(c.hwnd());
  switch (c.kind()) {
    case Kind::Edit:
    case Kind::SpinEdit: SendMessageW(c.hwnd(), EM_SETSEL, 0, -1); break;
    case Kind::Combo: SendMessageW(c.hwnd(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); break;
    default: break;
  }
}

// A radio button that takes the focus checks itself, so only a checked one is given the focus.
bool Form::Focusable(const Control* c, bool tabStop) const {
  if (c && c->kind() == Kind::Radio && !static_cast<const CheckBox*>(c)->Checked()) return false;
  return c && IsWindowVisible(c->hwnd()) && IsWindowEnabled(c->hwnd()) &&
         (!tabStop || (GetWindowLongW(c->hwnd(), GWL_STYLE) & WS_TABSTOP));
}

// The Tab key stops at the checked radio button of a group only: the dialog manager's Tab gives the
// focus to a radio button, which then checks itself and would change the user's choice.
void Form::RadioTabStops() {
  for (auto& c : controls_) {
    if (c->kind() != Kind::Radio) continue;
    const LONG style = GetWindowLongW(c->hwnd(), GWL_STYLE);
    const LONG wanted = static_cast<CheckBox&>(*c).Checked() ? style | WS_TABSTOP : style & ~WS_TABSTOP;
    if (wanted != style) SetWindowLongW(c->hwnd(), GWL_STYLE, wanted);
  }
}

void Form::NoteFocus(Control& c) {
  lastFocus_ = &c;
  if (Control* page = PageOf(c)) pageFocus_[page] = &c;
}

// The control of the page that had the focus last, else its first in the tab order.
void Form::FocusPage(Control& page) {
  RadioTabStops();
  auto it = pageFocus_.find(&page);
  if (it != pageFocus_.end() && Focusable(it->second)) {
    FocusControl(*it->second);
    return;
  }
  for (HWND h = GetWindow(page.hwnd(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    auto c = byHwnd_.find(h);
    if (c != byHwnd_.end() && c->second->hwnd() == h && Focusable(c->second, true)) {
      FocusControl(*c->second);
      return;
    }
  }
  if (Focusable(activeControl_)) FocusControl(*activeControl_);
}

void Form::PageShown(PageControl& pages) {
  Guard([&] { OnPageShown(pages.ActivePage()); });
  // Before the window is active its activation places the focus; a user on the tabs stays there.
  if (!hwnd_ || GetActiveWindow() != hwnd_ || GetFocus() == pages.hwnd()) return;
  // A control above the pages that has the focus at start (the selector) takes it after every
  // switch, so that what the user types next lands there.
  if (Focusable(activeControl_) && !PageOf(*activeControl_)) {
    FocusControl(*activeControl_);
    return;
  }
  FocusPage(pages.ActivePage());
}

// Back from another window, a dialog or a message box: the control that had the focus if it is
// still shown and enabled, else one of the page shown; at the first activation the active control.
void Form::RestoreFocus() {
  if (Focusable(lastFocus_)) {
    SetFocus(lastFocus_->hwnd());  // as it was, caret and selection included
    return;
  }
  if (!lastFocus_ && Focusable(activeControl_)) {
    FocusControl(*activeControl_);
    return;
  }
  for (auto& c : controls_) {
    if (c->kind() != Kind::PageControl || !IsWindowVisible(c->hwnd())) continue;
    auto& pc = static_cast<PageControl&>(*c);
    if (!pc.Pages().empty()) {
      FocusPage(pc.ActivePage());
      return;
    }
  }
  for (auto& c : controls_)
    if (!PageOf(*c) && Focusable(c.get(), true) && c->kind() != Kind::Page) {
      FocusControl(*c);
      return;
    }
}

bool Form::PreTranslate(MSG& msg) {
  if (!hwnd_) return false;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) RadioTabStops();
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) {
    for (auto& c : controls_) {
      if (c->kind() != Kind::PageControl || !IsWindowVisible(c->hwnd())) continue;
      auto& pc = static_cast<PageControl&>(*c);
      const int n = static_cast<int>(pc.Pages().size());
      const int step = (GetKeyState(VK_SHIFT) & 0x8000) ? n - 1 : 1;
      Guard([&] { pc.SetActivePage(*pc.Pages()[static_cast<size_t>((pc.ActivePageIndex() + step) % n)]); });
      return true;
    }
  }
  if (msg.message == WM_KEYDOWN) {
    Control* focused = FindByHwnd(GetFocus());
    const WPARAM key = msg.wParam;
    const bool mods = (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
    if (focused && !mods && (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT) &&
        (focused->kind() == Kind::Radio || focused->kind() == Kind::CheckBox)) {
      MoveInGroup(*focused, key == VK_DOWN || key == VK_RIGHT);
      return true;
    }
    if (focused && !mods && key == VK_RETURN) {
      // An open list takes Enter itself, to close.
      if (focused->kind() == Kind::Combo && SendMessageW(focused->hwnd(), CB_GETDROPPEDSTATE, 0, 0)) return false;
      // Enter presses the push button it is on, and follows a link, as a click does.
      const bool push = focused->kind() == Kind::Button && GetFocus() == focused->hwnd();
      const bool link = focused->kind() == Kind::Label && OptionOf(*focused) == focused && focused->OnClick;
      if (push || link) {
        Guard([&] { push ? focused->Command(BN_CLICKED) : focused->OnClick(); });
        return true;
      }
    }
  }
  if (msg.message == WM_SYSCHAR) {
    // Alt and the marked letter of a tab selects its page.
    const wchar_t key = UpperChar(static_cast<wchar_t>(msg.wParam));
    for (auto& c : controls_) {
      if (c->kind() != Kind::PageControl || !IsWindowVisible(c->hwnd())) continue;
      auto& pc = static_cast<PageControl&>(*c);
      for (Control* page : pc.Pages()) {
        if (MarkedLetter(pc.PageCaption(*page)) != key) continue;
        Guard([&] { pc.SetActivePage(*page); });
        return true;
      }
    }
    if (FocusMarkedControl(key)) return true;
  }
  return IsDialogMessageW(hwnd_, &msg) != 0;
}

bool Form::FocusMarkedControl(wchar_t key) {
  auto marked = [&](const Control& c) { return MarkedLetter(c.Caption()) == key; };
  auto usable = [](const Control& c) { return IsWindowVisible(c.hwnd()) && IsWindowEnabled(c.hwnd()); };
  for (size_t i = 0; i < controls_.size(); ++i) {
    const Control& c = *controls_[i];
    if ((c.kind() != Kind::GroupBox && c.kind() != Kind::Label) || !usable(c) || !marked(c)) continue;
    for (size_t j = i + 1; j < controls_.size(); ++j) {
      Control& next = *controls_[j];
      if (!usable(next) || !(GetWindowLongW(next.hwnd(), GWL_STYLE) & WS_TABSTOP)) continue;
      HWND target = next.hwnd();
      // Within a group of radio buttons the chosen one takes the focus, as Tab gives it.
      if (next.kind() == Kind::Radio) {
        for (size_t k = j; k < controls_.size(); ++k) {
          Control& other = *controls_[k];
          if (k > j && (GetWindowLongW(other.hwnd(), GWL_STYLE) & WS_GROUP)) break;
          if (other.kind() == Kind::Radio && usable(other) && static_cast<CheckBox&>(other).Checked()) {
            target = other.hwnd();
            break;
          }
        }
      }
      SetFocus(target);
      return true;
    }
  }
  return false;
}

const Control* Form::BoxAround(const Control& c) const {
  const HWND parent = GetParent(c.hwnd());
  for (auto& o : controls_) {
    if (o->kind() != Kind::GroupBox || GetParent(o->hwnd()) != parent) continue;
    const RECT& box = o->design_;
    const RECT& own = c.design_;
    if (own.left >= box.left && own.right <= box.right && own.top >= box.top && own.bottom <= box.bottom)
      return o.get();
  }
  return nullptr;
}

bool Form::MoveInGroup(Control& option, bool forward) {
  // The options of the same kind beside it: within its group box, else within its run of the
  // layout from one control that starts a group to the next.
  const HWND parent = GetParent(option.hwnd());
  const Control* box = BoxAround(option);
  std::vector<Control*> members;
  size_t at = 0;
  bool past = false;
  for (auto& o : controls_) {
    const bool starts = (GetWindowLongW(o->hwnd(), GWL_STYLE) & WS_GROUP) != 0;
    if (!box && starts) {
      if (past) break;
      members.clear();
    }
    if (o.get() == &option) {
      past = true;
      at = members.size();
    }
    if (o->kind() != option.kind() || GetParent(o->hwnd()) != parent) continue;
    if (box && BoxAround(*o) != box) continue;
    if (o.get() == &option || (IsWindowVisible(o->hwnd()) && IsWindowEnabled(o->hwnd()))) members.push_back(o.get());
  }
  if (members.size() < 2) return false;
  const size_t n = members.size();
  Control& next = *members[forward ? (at + 1) % n : (at + n - 1) % n];
  SetFocus(next.hwnd());
  if (next.kind() == Kind::Radio && !static_cast<CheckBox&>(next).Checked())
    SendMessageW(next.hwnd(), BM_CLICK, 0, 0);  // chosen as a click chooses it
  RadioTabStops();
  return true;
}

void Form::SetCaptionLabel(Control& option, Control& label) {
  captionLabel_[&option] = &label;
  labelOption_[&label] = &option;
  if (&option == &label)
    SetWindowLongW(label.hwnd(), GWL_STYLE, GetWindowLongW(label.hwnd(), GWL_STYLE) | WS_TABSTOP);
}

Control* Form::OptionOf(const Control& label) const {
  auto it = labelOption_.find(&label);
  return it == labelOption_.end() ? nullptr : it->second;
}

// The focus rectangle around the label's text, as a captioned control draws it around its own,
// while the keyboard cues are shown.
void Form::DrawFocusCue(Control& label) {
  Control* option = OptionOf(label);
  if (!option || GetFocus() != option->hwnd()) return;
  if (SendMessageW(option->hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return;
  RECT client;
  GetClientRect(label.hwnd(), &client);
  const std::wstring text = label.Caption();
  HDC dc = GetDC(label.hwnd());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label.hwnd(), WM_GETFONT, 0, 0)));
  RECT r = client;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK);
  const LONG style = GetWindowLongW(label.hwnd(), GWL_STYLE) & SS_TYPEMASK;
  const LONG width = r.right - r.left;
  if (style == SS_CENTER) OffsetRect(&r, (client.right - width) / 2 - r.left, 0);
  InflateRect(&r, 1, 0);
  IntersectRect(&r, &r, &client);
  DrawFocusRect(dc, &r);
  SelectObject(dc, old);
  ReleaseDC(label.hwnd(), dc);
}

void Form::SetDefaultButton(Control& button) {
  if (defaultButton_) SendMessageW(defaultButton_->hwnd(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  defaultButton_ = &button;
  SendMessageW(button.hwnd(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

wchar_t MarkedLetter(const std::wstring& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] == L'&') {
      ++i;  // "&&" is a plain "&"
      continue;
    }
    return UpperChar(caption[i + 1]);
  }
  return 0;
}

}  // namespace kestrune::ui
