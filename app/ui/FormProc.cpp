// The window procedures of forms, their pages and controls, and the message loop.
#include "ui/Form.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "ui/FormInternal.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#include "ui/WindowHook.h"

namespace kestrune::ui {

LRESULT CALLBACK Form::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  bool handled = false;
  self->Guard([&] {
    result = self->Dispatch(msg, wp, lp);
    handled = true;
  });
  return handled ? result : DefWindowProcW(hwnd, msg, wp, lp);
}

// Pages hand their controls' notifications to the window they belong to.
LRESULT CALLBACK Form::PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(GetAncestor(hwnd, GA_ROOT), GWLP_USERDATA));
      LRESULT standard = DefWindowProcW(hwnd, msg, wp, lp);
      // Let themed pages show through labels and boxes.
      if (IsThemeActive()) {
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        standard = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      return form ? form->ColorControl(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), standard) : standard;
    }
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT Form::Dispatch(UINT msg, WPARAM wp, LPARAM lp) { return WndProc(msg, wp, lp); }

LRESULT Form::ColorControl(HDC dc, HWND control, LRESULT standard) {
  auto it = byHwnd_.find(control);
  if (it != byHwnd_.end() && it->second->BackColor() != CLR_INVALID) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, it->second->BackColor());
    standard = reinterpret_cast<LRESULT>(it->second->BackBrush());
  }
  if (it != byHwnd_.end() && it->second->TextColor() != CLR_INVALID) ::SetTextColor(dc, it->second->TextColor());
  return standard;
}

// Every control reports pointer moves, takes the pointer shape it was given, notes the focus and
// hands its hint window the mouse messages it needs to show the hint.
LRESULT CALLBACK Form::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* control = static_cast<Control*>(HookData(hwnd, ControlProc));
  Form* form = control ? control->form_ : nullptr;
  if (form) {
    switch (msg) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        if (!control->hint_.empty())
          if (HWND tips = form->HintWindow()) {
            MSG relayed{hwnd, msg, wp, lp, 0, {}};
            SendMessageW(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
          }
        if (msg == WM_MOUSEMOVE && control->OnMouseMove) form->Guard(control->OnMouseMove);
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: {
        if (msg == WM_SETFOCUS) form->NoteFocus(*control);
        // A push button with the focus is the one Enter presses, and looks it, as in a dialog.
        if (control->kind() == Kind::Button && form->defaultButton_ && control != form->defaultButton_) {
          const bool gets = msg == WM_SETFOCUS;
          SendMessageW(form->defaultButton_->hwnd(), BM_SETSTYLE, gets ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
          SendMessageW(hwnd, BM_SETSTYLE, gets ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
        auto it = form->captionLabel_.find(control);
        if (it != form->captionLabel_.end()) EraseUnder(it->second->hwnd());
        break;
      }
      case WM_UPDATEUISTATE: {
        auto it = form->captionLabel_.find(control);
        if (it != form->captionLabel_.end()) EraseUnder(it->second->hwnd());
        break;
      }
      case WM_PAINT:
        if (form->labelOption_.count(control)) {
          const LRESULT painted = CallNextProc(ControlProc, hwnd, msg, wp, lp);
          form->DrawFocusCue(*control);
          return painted;
        }
        break;
      case WM_SETCURSOR:
        if (control->Cursor()) {
          ::SetCursor(control->Cursor());
          return TRUE;
        }
        break;
    }
  }
  return CallNextProc(ControlProc, hwnd, msg, wp, lp);
}

LRESULT Form::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  const HWND self = hwnd_;
  switch (msg) {
    case DM_GETDEFID:
      if (defaultButton_) return MAKELRESULT(GetDlgCtrlID(defaultButton_->hwnd()), DC_HASDEFID);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ColorControl(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp),
                          DefWindowProcW(self, msg, wp, lp));
    case WM_MOUSEMOVE:
      if (OnMouseMove) Guard(OnMouseMove);
      return 0;
    case WM_COMMAND: {
      // Enter and Esc from the dialog manager.
      if ((LOWORD(wp) == IDOK && defaultButton_) || (LOWORD(wp) == IDCANCEL && cancelButton_)) {
        Control* b = LOWORD(wp) == IDOK ? defaultButton_ : cancelButton_;
        if (lp == 0 || reinterpret_cast<HWND>(lp) != b->hwnd()) {
          Guard([&] { b->Command(BN_CLICKED); });
          return 0;
        }
      }
      if (lp == 0 && HIWORD(wp) == 0) {  // a menu item
        for (auto& m : menu_)
          if (m->id == LOWORD(wp) && m->enabled && m->OnClick) Guard(m->OnClick);
        return 0;
      }
      if (lp == 0 && HIWORD(wp) == 1) return 0;  // accelerators: none
      if (Control* c = FindByHwnd(reinterpret_cast<HWND>(lp))) {
        // A hint would stand over the open list of a combo box: none while it is open.
        if (tips_ && c->kind() == Kind::Combo && (HIWORD(wp) == CBN_DROPDOWN || HIWORD(wp) == CBN_CLOSEUP)) {
          SendMessageW(tips_, TTM_POP, 0, 0);
          SendMessageW(tips_, TTM_ACTIVATE, HIWORD(wp) == CBN_CLOSEUP && showHints_, 0);
        }
        if (reinterpret_cast<HWND>(lp) == c->hwnd()) Guard([&] { c->Command(HIWORD(wp)); });
        return 0;
      }
      if (LOWORD(wp) == IDCANCEL && modal_) {  // Esc in a modal window
        modalResult_ = IDCANCEL;
        return 0;
      }
      break;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr->code == TCN_SELCHANGE)
        if (Control* c = FindByHwnd(hdr->hwndFrom))
          if (c->kind() == Kind::PageControl) Guard([&] { static_cast<PageControl*>(c)->TabChanged(); });
      auto it = byHwnd_.find(hdr->hwndFrom);
      if (it != byHwnd_.end()) {
        LRESULT answer = 0;
        bool handled = false;
        Guard([&] { handled = it->second->Notify(hdr, answer); });
        if (handled) return answer;
      }
      break;
    }
    case WM_NEXTDLGCTL: {
      // A multi-line edit field hands Tab on to its parent, as in a dialog: the focus moves to
      // the next (or, wp set, the previous) control that Tab stops at, or to the one given.
      HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(self, GetFocus(), wp != 0);
      if (Control* c = FindByHwnd(target))
        FocusControl(*c);
      else if (target)
        SetFocus(target);
      return 0;
    }
    case WM_DPICHANGED:
      // Moved to a monitor of another scale: laid out afresh there rather than stretched.
      if (const int dpi = dpi::DpiOfMessage(wp)) SetDpi(dpi, reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_MENUSELECT:
      MenuHint(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
      return 0;
    case WM_EXITMENULOOP:
      MenuHint(0, 0xFFFF, nullptr);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) {
        if (!HIWORD(wp)) RestoreFocus();  // not while minimised
        if (!activated_) {
          activated_ = true;
          Guard([&] { OnFirstActivate(); });
        }
        return 0;
      }
      break;
    case WM_CLOSE: {
      if (modal_) {
        modalResult_ = IDCANCEL;
        return 0;
      }
      bool ok = false;
      Guard([&] {
        OnClose();
        ok = true;
      });
      // A close that failed keeps the window open once, so its error can be mended; the next one ends it.
      if (!ok && !closeFailed_) {
        closeFailed_ = true;
        return 0;
      }
      if (isMain_) {
        DestroyWindow(self);
      } else {
        ShowWindow(hwnd_, SW_HIDE);
      }
      return 0;
    }
    case WM_DESTROY:
      if (isMain_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      byHwnd_.clear();
      hwnd_ = nullptr;
      tips_ = menuTip_ = nullptr;  // owned by the window, they went before it
      break;
  }
  return DefWindowProcW(self, msg, wp, lp);
}

namespace {

// The keyboard handling of the window a message is for, then the usual dispatch.
void Deliver(MSG& msg) {
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  for (Form* f : Forms())
    if (f->hwnd() && f->hwnd() == root && f->PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Deliver(msg);
  return static_cast<int>(msg.wParam);
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    Deliver(msg);
  }
}

}  // namespace kestrune::ui
