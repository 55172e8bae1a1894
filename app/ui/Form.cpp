#include "ui/Form.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <set>
#include <stdexcept>

#include "platform/Desktop.h"
#include "platform/Error.h"

namespace kestrune::ui {

namespace {

constexpr const wchar_t* kFormClass = L"KestruneForm";
constexpr const wchar_t* kPageClass = L"KestrunePage";
constexpr int kFirstControlId = 100;
constexpr int kFirstMenuId = 1000;

std::set<Form*>& Forms() {
  static std::set<Form*> forms;
  return forms;
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
}

HFONT MakeFont(const FontChoice& f, int dpi) {
  return CreateFontW(-MulDiv(f.size, dpi, 72), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, FALSE, FALSE,
                     f.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     f.face.c_str());
}

wchar_t UpperChar(wchar_t c) {
  wchar_t buf[1] = {c};
  CharUpperBuffW(buf, 1);
  return buf[0];
}

std::wstring Narrow2Wide(const char* s) {
  std::wstring w;
  for (; *s; ++s) w.push_back(static_cast<unsigned char>(*s));
  return w;
}

}  // namespace

Form::~Form() {
  Forms().erase(this);
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (tips_) DestroyWindow(tips_);
  if (menuTip_) DestroyWindow(menuTip_);
  if (hfont_) DeleteObject(hfont_);
  for (auto& [control, font] : ownFonts_) DeleteObject(font.second);
}

void Form::Create(const FormLayout& layout, HWND owner, bool isMain) {
  RegisterClasses();
  static bool registered = false;
  if (!registered) {
    registered = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = StaticProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    wc.lpszClassName = kFormClass;
    RegisterClassExW(&wc);
    wc.lpfnWndProc = PageProc;
    wc.hIcon = nullptr;
    wc.lpszClassName = kPageClass;
    RegisterClassExW(&wc);
  }
  owner_ = owner;
  isMain_ = isMain;
  HDC screen = GetDC(nullptr);
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  for (const MenuLayout& m : layout.menu) {
    auto item = std::make_unique<MenuItem>();
    item->name = m.name;
    item->hint = m.hint ? m.hint : L"";
    item->visible = m.visible;
    item->id = kFirstMenuId + static_cast<int>(menu_.size());
    if (m.parent) item->parent = &Menu(m.parent);
    menu_.push_back(std::move(item));
  }
  if (!menu_.empty()) menuBar_ = CreateMenu();

  RECT r{0, 0, Scale(layout.clientWidth), Scale(layout.clientHeight)};
  AdjustWindowRectEx(&r, layout.style, menuBar_ != nullptr, WS_EX_CONTROLPARENT);
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (layout.centered) {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    x = area.left + ((area.right - area.left) - (r.right - r.left)) / 2;
    y = area.top + ((area.bottom - area.top) - (r.bottom - r.top)) / 2;
  }
  CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, layout.name, layout.style, x, y, r.right - r.left,
                  r.bottom - r.top, owner, menuBar_, GetModuleHandleW(nullptr), this);
  if (!hwnd_) throw Error(L"Unable to create the window " + std::wstring(layout.name));
  Forms().insert(this);

  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                          0, 0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
  menuTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             0, 0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  ti.hwnd = hwnd_;
  ti.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(menuTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));

  int id = kFirstControlId;
  for (const ControlLayout& c : layout.controls) {
    HWND parent = hwnd_;
    PageControl* pageControl = nullptr;
    if (c.parent) {
      Control& p = (*this)[c.parent];
      if (c.kind == Kind::Page) pageControl = &static_cast<PageControl&>(p);
      else parent = p.hwnd();
    }
    const wchar_t* cls = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    switch (c.kind) {
      case Kind::Button: style |= BS_PUSHBUTTON | WS_TABSTOP; break;
      case Kind::CheckBox: style |= BS_AUTOCHECKBOX | WS_TABSTOP; break;
      case Kind::Radio: style |= BS_AUTORADIOBUTTON | WS_TABSTOP; break;
      case Kind::GroupBox: style |= BS_GROUPBOX; break;
      case Kind::Label: cls = L"STATIC"; style |= SS_LEFT | SS_NOTIFY; break;
      case Kind::Edit: cls = L"EDIT"; style |= ES_AUTOHSCROLL | WS_TABSTOP; ex = WS_EX_CLIENTEDGE; break;
      case Kind::Memo:
        cls = L"EDIT";
        style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
      case Kind::Combo: cls = L"COMBOBOX"; style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP; break;
      case Kind::PageControl: cls = WC_TABCONTROLW; style |= WS_TABSTOP; break;
      case Kind::Page: cls = kPageClass; style = WS_CHILD | WS_CLIPSIBLINGS; ex = WS_EX_CONTROLPARENT; break;
      case Kind::SpinEdit: cls = L"EDIT"; style |= ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP; ex = WS_EX_CLIENTEDGE; break;
      case Kind::CheckList:
        cls = WC_LISTVIEWW;
        style |= LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
    }
    const int height = c.kind == Kind::Combo ? c.h + 200 : c.h;  // a combo's height includes its list
    style |= c.style;
    HWND h = CreateWindowExW(ex, cls, c.caption, style, Scale(c.x), Scale(c.y), Scale(c.w), Scale(height), parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), GetModuleHandleW(nullptr), nullptr);
    if (!h) throw Error(L"Unable to create the control " + std::wstring(c.name));
    std::unique_ptr<Control> control;
    switch (c.kind) {
      case Kind::CheckBox:
      case Kind::Radio: control = std::make_unique<CheckBox>(h, c.name, c.kind); break;
      case Kind::Combo: control = std::make_unique<ComboBox>(h, c.name, c.kind); break;
      case Kind::CheckList: control = std::make_unique<CheckList>(h, c.name); break;
      case Kind::PageControl: control = std::make_unique<PageControl>(h, c.name, c.kind); break;
      case Kind::SpinEdit: {
        // The arrows sit inside the layout's rectangle, at the right of the edit box.
        HWND arrows = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                      WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS |
                                          UDS_HOTTRACK,
                                      0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)),
                                      GetModuleHandleW(nullptr), nullptr);
        if (!arrows) throw Error(L"Unable to create the control " + std::wstring(c.name));
        SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(h), 0);
        control = std::make_unique<SpinEdit>(h, arrows, c.name);
        break;
      }
      default: control = std::make_unique<Control>(h, c.name, c.kind); break;
    }
    if (c.kind == Kind::Page) {
      EnableThemeDialogTexture(h, ETDT_ENABLETAB);
      pageControl->AddPage(control.get());
    }
    SetWindowSubclass(h, ControlProc, 0, reinterpret_cast<DWORD_PTR>(control.get()));
    byName_[c.name] = control.get();
    byHwnd_[h] = control.get();
    for (HWND owned : control->OwnedWindows()) byHwnd_[owned] = control.get();
    controls_.push_back(std::move(control));
  }
  for (auto& c : controls_) {
    if (c->kind() != Kind::PageControl) continue;
    auto& pc = static_cast<PageControl&>(*c);
    pc.ArrangePages();
    pc.TabChanged();
  }
  // Pages lie above their tab control, and controls placed on the form after the page control
  // above its pages; the tab order follows.
  bool afterPages = false;
  for (const ControlLayout& c : layout.controls) {
    if (c.kind == Kind::PageControl) afterPages = true;
    else if (c.kind == Kind::Page || (afterPages && !c.parent))
      SetWindowPos((*this)[c.name].hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  BuildMenu();
  ApplyFonts();
}

Control& Form::operator[](const std::wstring& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) throw std::logic_error("no control named " + std::string(name.begin(), name.end()));
  return *it->second;
}

Control* Form::FindByHwnd(HWND h) const {
  for (; h && h != hwnd_; h = GetParent(h)) {
    auto it = byHwnd_.find(h);
    if (it != byHwnd_.end()) return it->second;
  }
  return nullptr;
}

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
      AppendMenuW(popups[m->parent], MF_STRING, static_cast<UINT_PTR>(m->id), m->caption.c_str());
    }
  }
  if (hwnd_) DrawMenuBar(hwnd_);
}

void Form::SetMenuCaption(const std::wstring& name, const std::wstring& caption) {
  Menu(name).caption = caption;
  BuildMenu();
}

void Form::SetMenuVisible(const std::wstring& name, bool visible) {
  Menu(name).visible = visible;
  BuildMenu();
}

void Form::ClickMenu(const std::wstring& name) {
  MenuItem& m = Menu(name);
  Guard([&] {
    if (m.OnClick) m.OnClick();
  });
}

std::wstring Form::Caption() const { return desktop::WindowText(hwnd_); }

void Form::SetCaption(const std::wstring& caption) { SetWindowTextW(hwnd_, caption.c_str()); }

void Form::Show() {
  Guard([&] { OnShow(); });
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

int Form::ShowModal() {
  modalResult_ = 0;
  modal_ = true;
  if (owner_) EnableWindow(owner_, FALSE);
  Show();
  MSG msg;
  bool quit = false;
  while (modalResult_ == 0 && hwnd_) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      quit = true;
      break;
    }
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (owner_) EnableWindow(owner_, TRUE);
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
  if (owner_) SetActiveWindow(owner_);
  modal_ = false;
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  return modalResult_;
}

void Form::Close() {
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Form::SetShowHints(bool show) {
  showHints_ = show;
  SendMessageW(tips_, TTM_ACTIVATE, show, 0);
}

void Form::SetHint(Control& control, const std::wstring& hint) {
  control.hint_ = hint;
  std::vector<HWND> targets{control.hwnd()};
  if (control.kind() == Kind::Combo) targets.push_back(static_cast<ComboBox&>(control).EditWindow());
  for (HWND target : targets) {
    if (!target) continue;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(target);
    std::wstring text = hint;
    ti.lpszText = &text[0];
    SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (!hint.empty()) SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void Form::SetFont(const FontChoice& font) {
  font_ = font;
  ApplyFonts();
}

void Form::SetControlFont(Control& control, const FontChoice& font) {
  auto it = ownFonts_.find(&control);
  if (it != ownFonts_.end()) DeleteObject(it->second.second);
  HFONT h = MakeFont(font, dpi_);
  ownFonts_[&control] = {font, h};
  SendMessageW(control.hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(h), TRUE);
}

FontChoice Form::ControlFont(const Control& control) const {
  auto it = ownFonts_.find(&control);
  return it == ownFonts_.end() ? font_ : it->second.first;
}

void Form::ApplyFonts() {
  HFONT old = hfont_;
  hfont_ = MakeFont(font_, dpi_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  for (auto& c : controls_)
    if (!ownFonts_.count(c.get())) SendMessageW(c->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), TRUE);
  SendMessageW(tips_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  for (auto& c : controls_)
    if (c->kind() == Kind::PageControl) static_cast<PageControl&>(*c).ArrangePages();
  if (old) DeleteObject(old);
}

void Form::Guard(const std::function<void()>& handler) {
  std::wstring text;
  try {
    handler();
    return;
  } catch (const Error& e) {
    text = e.text();
  } catch (const std::exception& e) {
    text = Narrow2Wide(e.what());
  } catch (...) {
    text = L"An unexpected error occurred";
  }
  try {
    services_.Message(hwnd_, text + L".", MsgKind::AppError, MsgButtons::Ok);
  } catch (...) {
    // Nothing may leave a window procedure.
  }
}

bool Form::PreTranslate(MSG& msg) {
  if (!hwnd_) return false;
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
  if (msg.message == WM_SYSCHAR) {
    // Alt and the marked letter of a tab selects its page.
    const wchar_t key = UpperChar(static_cast<wchar_t>(msg.wParam));
    for (auto& c : controls_) {
      if (c->kind() != Kind::PageControl || !IsWindowVisible(c->hwnd())) continue;
      auto& pc = static_cast<PageControl&>(*c);
      for (Control* page : pc.Pages()) {
        const std::wstring caption = pc.PageCaption(*page);
        for (size_t i = 0; i + 1 < caption.size(); ++i) {
          if (caption[i] != L'&') continue;
          if (caption[i + 1] == L'&') { ++i; continue; }
          if (UpperChar(caption[i + 1]) == key) {
            Guard([&] { pc.SetActivePage(*page); });
            return true;
          }
          break;
        }
      }
    }
    if (FocusMarkedControl(key)) return true;
  }
  return IsDialogMessageW(hwnd_, &msg) != 0;
}

bool Form::FocusMarkedControl(wchar_t key) {
  auto marked = [&](const Control& c) {
    const std::wstring caption = c.Caption();
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != L'&') continue;
      if (caption[i + 1] == L'&') { ++i; continue; }
      return UpperChar(caption[i + 1]) == key;
    }
    return false;
  };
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

void Form::MenuHint(UINT id, UINT flags, HMENU menu) {
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd_;
  const MenuItem* item = nullptr;
  if (!(flags & MF_POPUP) && flags != 0xFFFF)
    for (auto& m : menu_)
      if (m->id == static_cast<int>(id)) item = m.get();
  if (!item || item->hint.empty() || !showHints_) {
    SendMessageW(menuTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    return;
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
  if (it != byHwnd_.end() && it->second->TextColor() != CLR_INVALID) ::SetTextColor(dc, it->second->TextColor());
  return standard;
}

// Every control reports pointer moves and takes the pointer shape it was given.
LRESULT CALLBACK Form::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* control = reinterpret_cast<Control*>(data);
  if (msg == WM_MOUSEMOVE && control->OnMouseMove) {
    if (auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(GetAncestor(hwnd, GA_ROOT), GWLP_USERDATA)))
      form->Guard(control->OnMouseMove);
  } else if (msg == WM_SETCURSOR && control->Cursor()) {
    ::SetCursor(control->Cursor());
    return TRUE;
  } else if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, ControlProc, 0);
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void Form::SetDefaultButton(Control& button) {
  if (defaultButton_) SendMessageW(defaultButton_->hwnd(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  defaultButton_ = &button;
  SendMessageW(button.hwnd(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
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
          if (m->id == LOWORD(wp) && m->OnClick) Guard(m->OnClick);
        return 0;
      }
      if (lp == 0 && HIWORD(wp) == 1) return 0;  // accelerators: none
      if (Control* c = FindByHwnd(reinterpret_cast<HWND>(lp))) {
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
    case WM_MENUSELECT:
      MenuHint(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
      return 0;
    case WM_EXITMENULOOP:
      MenuHint(0, 0xFFFF, nullptr);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        lastFocus_ = GetFocus();
      } else {
        if (lastFocus_ && IsChild(hwnd_, lastFocus_)) SetFocus(lastFocus_);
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
      break;
  }
  return DefWindowProcW(self, msg, wp, lp);
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    bool done = false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    for (Form* f : Forms())
      if (f->hwnd() && f->hwnd() == root) done = f->PreTranslate(msg);
    if (!done) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace kestrune::ui
