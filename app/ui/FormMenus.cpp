// The menu bar made from the layout's table, and the hint windows of the controls and menu items.
#include "ui/Form.h"

#include <commctrl.h>

#include <map>
#include <stdexcept>

namespace kestrune::ui {

MenuItem& Form::Menu(const std::wstring& name) {
  for (auto& m : menu_)
    if (m->name == name) return *m;
  throw std::logic_error("no menu item named " + std::string(name.begin(), name.end()));
}

bool Form::HasMenu(const std::wstring& name) const {
  for (auto& m : menu_)
    if (m->name == name) return true;
  return false;
}

void Form::BuildMenu() {
  if (!menuBar_) return;
  while (GetMenuItemCount(menuBar_) > 0) DeleteMenu(menuBar_, 0, MF_BYPOSITION);  // also destroys popups
  std::map<MenuItem*, HMENU> popups;
  for (auto& m : menu_) {
    if (!m->parent) {
      HMENU popup = CreatePopupMenu();
      popups[m.get()] = popup;
      if (m->visible)
        AppendMenuW(menuBar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), m->caption.c_str());
      else
        DestroyMenu(popup);
    } else if (m->visible && popups.count(m->parent)) {
      if (m->separator)
        AppendMenuW(popups[m->parent], MF_SEPARATOR, 0, nullptr);
      else
        AppendMenuW(popups[m->parent], MF_STRING | (m->enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(m->id),
                    m->caption.c_str());
    }
  }
  if (hwnd_ && IsWindowVisible(hwnd_)) DrawMenuBar(hwnd_);
}

void Form::SetMenuCaption(const std::wstring& name, const std::wstring& caption) {
  MenuItem& m = Menu(name);
  m.caption = caption;
  if (!menuBar_ || !m.visible || (m.parent && !m.parent->visible)) return;
  // In place: rebuilding the whole menu for every caption slows the start.
  if (m.parent) {
    ModifyMenuW(menuBar_, static_cast<UINT>(m.id), MF_BYCOMMAND | MF_STRING | (m.enabled ? 0 : MF_GRAYED),
                static_cast<UINT_PTR>(m.id), caption.c_str());
  } else {
    int position = 0;
    for (auto& o : menu_) {
      if (o.get() == &m) break;
      if (!o->parent && o->visible) ++position;
    }
    ModifyMenuW(menuBar_, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP | MF_STRING,
                reinterpret_cast<UINT_PTR>(GetSubMenu(menuBar_, position)), caption.c_str());
  }
  if (hwnd_ && IsWindowVisible(hwnd_)) DrawMenuBar(hwnd_);
}

void Form::SetMenuVisible(const std::wstring& name, bool visible) {
  Menu(name).visible = visible;
  BuildMenu();
}

void Form::SetMenuEnabled(const std::wstring& name, bool enabled) {
  MenuItem& m = Menu(name);
  m.enabled = enabled;
  if (menuBar_ && m.parent && m.visible)
    EnableMenuItem(menuBar_, static_cast<UINT>(m.id), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void Form::ClickMenu(const std::wstring& name) {
  MenuItem& m = Menu(name);
  Guard([&] {
    if (m.OnClick) m.OnClick();
  });
}

void Form::MenuHint(UINT id, UINT flags, HMENU menu) {
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd_;
  const MenuItem* item = nullptr;
  if (!(flags & MF_POPUP) && flags != 0xFFFF)
    for (auto& m : menu_)
      if (m->id == static_cast<int>(id)) item = m.get();
  if (!item || item->hint.empty() || !showHints_) {
    if (menuTip_) SendMessageW(menuTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    return;
  }
  if (!menuTip_) {  // made when first needed, as the hint window is
    menuTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!menuTip_) return;
    TOOLINFOW tool = ti;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(menuTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  RECT r{};
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i)
    if (GetMenuItemID(menu, i) == id) GetMenuItemRect(hwnd_, menu, i, &r);
  std::wstring text = item->hint;
  ti.lpszText = &text[0];
  SendMessageW(menuTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageW(menuTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(r.right + Scale(4), r.top));
  SendMessageW(menuTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

void Form::SetShowHints(bool show) {
  showHints_ = show;
  if (tips_) SendMessageW(tips_, TTM_ACTIVATE, show, 0);
}

void Form::SetHint(Control& control, const std::wstring& hint) {
  control.hint_ = hint;
  if (tips_) AddTools(control);
}

// Hint windows are top-level windows, each costing as much as a few controls to make: they are
// made when first needed, with the tools of every control that has a hint by then.
HWND Form::HintWindow() {
  if (tips_ || !hwnd_) return tips_;
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                          0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tips_) return nullptr;
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
  if (hfont_) SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  SendMessageW(tips_, TTM_ACTIVATE, showHints_, 0);
  for (auto& c : controls_)
    if (!c->hint_.empty()) AddTools(*c);
  return tips_;
}

void Form::AddTools(Control& control) {
  std::vector<HWND> targets{control.hwnd()};
  if (control.kind() == Kind::Combo) targets.push_back(static_cast<ComboBox&>(control).EditWindow());
  for (HWND target : targets) {
    if (!target) continue;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND;  // the controls relay their mouse messages themselves
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(target);
    std::wstring text = control.hint_;
    ti.lpszText = &text[0];
    SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!control.hint_.empty()) SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

}  // namespace kestrune::ui
