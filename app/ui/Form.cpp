#include "ui/Form.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "platform/Desktop.h"
#include "platform/Error.h"
#include "ui/WindowHook.h"

namespace kestrune::ui {

namespace {

constexpr const wchar_t* kFormClass = L"KestruneForm";
constexpr const wchar_t* kPageClass = L"KestrunePage";
constexpr int kFirstControlId = 100;
constexpr int kFirstMenuId = 1000;

// A label is one line high in the layout when it has room for less than two lines of the form's
// design font (8 points: 13 pixels a line at 96 DPI).
constexpr int kOneLineLabelMax = 25;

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

std::wstring FontKey(const FontChoice& f) {
  return f.face + L"|" + std::to_wstring(f.size) + L"|" + std::to_wstring(f.charset) + (f.bold ? L"b" : L"") +
         (f.italic ? L"i" : L"");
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

void Form::Create(const FormLayout& layout, HWND owner, bool isMain, const std::vector<std::wstring>& laterPages) {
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
    item->name = m.name ? m.name : L"";
    item->separator = !m.name;
    item->hint = m.hint ? m.hint : L"";
    item->visible = m.visible;
    item->id = kFirstMenuId + static_cast<int>(menu_.size());
    if (m.parent) item->parent = &Menu(m.parent);
    menu_.push_back(std::move(item));
  }
  if (!menu_.empty()) menuBar_ = CreateMenu();

  clientWidth_ = layout.clientWidth;
  clientHeight_ = layout.clientHeight;
  style_ = layout.style;
  centered_ = layout.centered;
  // The controls are made in the window's font and at the heights it gives them: moving each one
  // afterwards costs a round trip to the window server and a round of messages per control.
  hfont_ = MakeFont(font_, dpi_);
  MeasureUnits();
  RECT r{0, 0, ScaleX(layout.clientWidth), ScaleY(layout.clientHeight)};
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

  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  // Edit fields are as high as a combo box in that font: the first one on the window itself is made
  // first to tell, and takes its place in the layout's order below.
  const ControlLayout* earlyRow = nullptr;
  HWND early = nullptr;
  {
    bool fields = false;
    for (const ControlLayout& c : layout.controls) fields |= c.kind == Kind::Edit || c.kind == Kind::SpinEdit;
    int earlyId = kFirstControlId;
    for (const ControlLayout& c : layout.controls) {
      if (c.kind == Kind::Combo && !c.parent) {
        earlyRow = &c;
        break;
      }
      earlyId += c.kind == Kind::SpinEdit ? 2 : 1;  // a spin edit's arrows take the next id
    }
    if (!fields) earlyRow = nullptr;
    if (earlyRow) {
      early = MakeControlWindow(*earlyRow, hwnd_, earlyId, InitialHeight(*earlyRow));
      if (!early) throw Error(L"Unable to create the control " + std::wstring(earlyRow->name));
      SendMessageW(early, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
      RECT r;
      GetWindowRect(early, &r);
      lineHeights_[FontKey(font_)].field = r.bottom - r.top;
    }
  }

  // Controls on a page made later wait with the ids they would have had now.
  std::set<std::wstring> later(laterPages.begin(), laterPages.end());
  int id = kFirstControlId;
  for (const ControlLayout& c : layout.controls) {
    const int rowId = id;
    id += c.kind == Kind::SpinEdit ? 2 : 1;  // a spin edit's arrows take the next id
    if (c.parent && later.count(c.parent)) {
      later.insert(c.name);
      pending_[c.parent].push_back({c, rowId});
      continue;
    }
    MakeControl(c, rowId, &c == earlyRow ? early : nullptr);
  }
  // The combo box made first goes back to its place in the order of its siblings (the Tab order),
  // unless it is among those raised over the pages below.
  if (earlyRow) {
    HWND after = HWND_TOP;
    bool raised = false;
    for (const ControlLayout& c : layout.controls) {
      if (&c == earlyRow) break;
      if (c.kind == Kind::PageControl) raised = true;
      if (!c.parent) after = (*this)[c.name].hwnd();
    }
    if (!raised) SetWindowPos(early, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (auto& c : controls_) {
    if (c->kind() != Kind::PageControl) continue;
    auto& pc = static_cast<PageControl&>(*c);
    pc.pageShown_ = [this, &pc] { PageShown(pc); };
    pc.ArrangePages();
    pc.TabChanged();
    // From now on a page made later is made when it is about to show.
    pc.pageNeeded_ = [this](Control& page) { BuildPage(page); };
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
  PairCaptionLabels(0);
  FitControls();
}

void Form::PairCaptionLabels(size_t first) {
  for (size_t i = first; i < controls_.size(); ++i) {
    Control& option = *controls_[i];
    if ((option.kind() != Kind::Radio && option.kind() != Kind::CheckBox) || !option.captionless_) continue;
    const RECT& o = option.design_;
    for (size_t j = first; j < controls_.size(); ++j) {
      Control& label = *controls_[j];
      const RECT& l = label.design_;
      if (label.kind() != Kind::Label || label.parent_ != option.parent_) continue;
      if (l.left < o.right - 4 || l.left > o.right + 12 || l.top >= o.bottom || l.bottom <= o.top) continue;
      SetCaptionLabel(option, label);
      const HWND button = option.hwnd();
      label.OnClick = [button] {
        if (IsWindowEnabled(button) && IsWindowVisible(button)) SendMessageW(button, BM_CLICK, 0, 0);
      };
      break;
    }
  }
}

Control& Form::MakeControl(const ControlLayout& c, int id, HWND made) {
  HWND parent = hwnd_;
  PageControl* pageControl = nullptr;
  if (c.parent) {
    Control& p = (*this)[c.parent];
    if (c.kind == Kind::Page) pageControl = &static_cast<PageControl&>(p);
    else parent = p.hwnd();
  }
  HWND h = made ? made : MakeControlWindow(c, parent, id, InitialHeight(c));
  if (!h) throw Error(L"Unable to create the control " + std::wstring(c.name));
  if (h != made) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
  // Checked before its group is complete: checking an automatic radio button later walks the whole
  // group to clear the others, a round of messages per sibling (about 2 ms each time under Wine).
  if (c.checked) SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
  // Any combo box tells the edit fields' height, as in ApplyFonts.
  if (c.kind == Kind::Combo && !lineHeights_[FontKey(font_)].field) {
    RECT r;
    GetWindowRect(h, &r);
    lineHeights_[FontKey(font_)].field = r.bottom - r.top;
  }
  std::unique_ptr<Control> control;
  switch (c.kind) {
    case Kind::CheckBox:
    case Kind::Radio: control = std::make_unique<CheckBox>(h, c.name, c.kind); break;
    case Kind::Combo: control = std::make_unique<ComboBox>(h, c.name, c.kind); break;
    case Kind::CheckList: control = std::make_unique<CheckList>(h, c.name); break;
    case Kind::PageControl: control = std::make_unique<PageControl>(h, c.name, c.kind); break;
    case Kind::ListView: control = std::make_unique<ListView>(h, c.name); break;
    case Kind::UpDown: control = std::make_unique<UpDown>(h, c.name); break;
    case Kind::SpinEdit: {
      // The arrows sit inside the layout's rectangle, at the right of the edit box.
      HWND arrows = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                    WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS |
                                        UDS_HOTTRACK,
                                    0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 1)),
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
  control->design_ = {c.x, c.y, c.x + c.w, c.y + c.h};
  control->parent_ = parent;
  control->captionless_ = !c.caption || !*c.caption;
  control->layout_ = {ScaleX(c.x), ScaleY(c.y), ScaleX(c.x + c.w), ScaleY(c.y + c.h)};
  control->form_ = this;
  HookWindow(h, ControlProc, control.get());
  if (c.kind == Kind::Combo)  // the edit part takes the focus and the pointer for the combo box
    if (HWND edit = static_cast<ComboBox&>(*control).EditWindow()) HookWindow(edit, ControlProc, control.get());
  byName_[c.name] = control.get();
  byHwnd_[h] = control.get();
  for (HWND owned : control->OwnedWindows()) byHwnd_[owned] = control.get();
  controls_.push_back(std::move(control));
  return *controls_.back();
}

bool Form::PageBuilt(const Control& page) const { return !pending_.count(page.name()); }

void Form::BuildPage(Control& page) {
  auto it = pending_.find(page.name());
  if (it == pending_.end()) return;
  const std::vector<PendingRow> rows = std::move(it->second);
  pending_.erase(it);
  const size_t first = controls_.size();
  for (const PendingRow& r : rows) MakeControl(r.row, r.id, nullptr);
  // Heights once the whole page is there: a label that would run into a neighbour rises.
  for (size_t i = first; i < controls_.size(); ++i) FitHeight(*controls_[i], font_, hfont_);
  PairCaptionLabels(first);
  OnPageBuilt(page);
}

void Form::BuildAllPages() {
  while (!pending_.empty()) BuildPage((*this)[pending_.begin()->first]);
}

int Form::LayoutTop(const std::wstring& name) const {
  if (Has(name)) return (*this)[name].Top();
  for (const auto& [page, rows] : pending_)
    for (const PendingRow& r : rows)
      if (name == r.row.name) return ScaleY(r.row.y);
  throw std::logic_error("no control named " + std::string(name.begin(), name.end()));
}

HWND Form::MakeControlWindow(const ControlLayout& c, HWND parent, int id, int height) {
  const wchar_t* cls = L"BUTTON";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  DWORD ex = 0;
  switch (c.kind) {
    case Kind::Button: style |= BS_PUSHBUTTON | WS_TABSTOP; break;
    case Kind::CheckBox: style |= BS_AUTOCHECKBOX | WS_TABSTOP; break;
    case Kind::Radio: style |= BS_AUTORADIOBUTTON | WS_TABSTOP; break;
    // A group box comes before its contents (its mnemonic moves to them) and so lies above them;
    // transparent, it does not clip them away.
    case Kind::GroupBox: style |= BS_GROUPBOX; ex = WS_EX_TRANSPARENT; break;
    case Kind::Label: cls = L"STATIC"; style |= SS_LEFT | SS_NOTIFY; break;
    case Kind::Edit: cls = L"EDIT"; style |= ES_AUTOHSCROLL | WS_TABSTOP; ex = WS_EX_CLIENTEDGE; break;
    case Kind::Memo:
      cls = L"EDIT";
      style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP;
      ex = WS_EX_CLIENTEDGE;
      break;
    case Kind::Combo: cls = L"COMBOBOX"; style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP; break;
    // A click on a tab leaves the focus to the page it shows; the arrow keys still work on the tabs.
    case Kind::PageControl: cls = WC_TABCONTROLW; style |= WS_TABSTOP | TCS_FOCUSNEVER; break;
    case Kind::Page: cls = kPageClass; style = WS_CHILD | WS_CLIPSIBLINGS; ex = WS_EX_CONTROLPARENT; break;
    case Kind::SpinEdit: cls = L"EDIT"; style |= ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP; ex = WS_EX_CLIENTEDGE; break;
    case Kind::ListView:
      cls = WC_LISTVIEWW;
      style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP;
      ex = WS_EX_CLIENTEDGE;
      break;
    case Kind::UpDown: cls = UPDOWN_CLASSW; style |= WS_TABSTOP; break;
    case Kind::CheckList:
      cls = WC_LISTVIEWW;
      style |= LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP;
      ex = WS_EX_CLIENTEDGE;
      break;
  }
  style |= c.style;
  return CreateWindowExW(ex, cls, c.caption, style, ScaleX(c.x), ScaleY(c.y), ScaleX(c.x + c.w) - ScaleX(c.x), height,
                         parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// The height a control is made at, in device pixels: as FitHeight would set it, where that needs
// nothing but the font (a label that would run into its neighbours is placed once they are there).
int Form::InitialHeight(const ControlLayout& c) {
  const int layoutHeight = ScaleY(c.y + c.h) - ScaleY(c.y);  // as in the control's layout rectangle
  switch (c.kind) {
    case Kind::Combo: return ScaleY(c.h + 200);  // a combo's height includes its list
    case Kind::Edit:
    case Kind::SpinEdit: {
      const int field = lineHeights_[FontKey(font_)].field;
      return field ? field : layoutHeight;
    }
    case Kind::Label: {
      if (c.h > kOneLineLabelMax) break;
      const int text = TextHeightOf(font_, hfont_);
      return text <= layoutHeight ? text : layoutHeight;
    }
    case Kind::CheckBox:
    case Kind::Radio: {
      const int needed = TextHeightOf(font_, hfont_) + Scale(2);
      return needed > layoutHeight ? needed : layoutHeight;
    }
    default: break;
  }
  return layoutHeight;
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

std::wstring Form::Caption() const { return desktop::WindowText(hwnd_); }

void Form::SetCaption(const std::wstring& caption) { SetWindowTextW(hwnd_, caption.c_str()); }

void Form::FitWidthToCaption() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  const std::wstring title = Caption();
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  DeleteObject(font);
  // Beside the text: the title's margin at its start and as much again at its end, and with a
  // system menu its icon and the close button.
  int needed = extent.cx + 2 * GetSystemMetrics(SM_CXEDGE) + Scale(8);
  if (style_ & WS_SYSMENU) needed += GetSystemMetrics(SM_CXSMICON) + GetSystemMetrics(SM_CXSIZE) + Scale(4);
  const int design = ScaleX(clientWidth_);
  const int width = std::max(design, needed);
  const int shift = (width - design) / 2;
  for (auto& c : controls_) {
    if (GetParent(c->hwnd()) != hwnd_) continue;  // on a page, which moves with its page control
    RECT r;
    GetWindowRect(c->hwnd(), &r);
    MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    if (r.left != c->layout_.left + shift)
      SetWindowPos(c->hwnd(), nullptr, c->layout_.left + shift, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (c->kind() == Kind::SpinEdit)
      SendMessageW(static_cast<SpinEdit&>(*c).Arrows(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(c->hwnd()), 0);
  }
  RECT client;
  GetClientRect(hwnd_, &client);
  if (client.right == width) return;
  RECT window;
  GetWindowRect(hwnd_, &window);
  SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + width - client.right, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Show() {
  Guard([&] { OnShow(); });
  if (centered_) CenterOverOwner();
  // Menu captions set while the window was hidden give the menu bar its height now.
  if (menuBar_ && !IsWindowVisible(hwnd_)) DrawMenuBar(hwnd_);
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

namespace {

// The average width of a character and the height of a line in a font, as the dialog manager
// measures its base units.
SIZE FontUnits(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE extent{};
  static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32W(dc, kAlphabet, 52, &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

}  // namespace

bool Form::MeasureUnits() {
  static std::map<int, SIZE> designUnits;  // by DPI
  auto it = designUnits.find(dpi_);
  if (it == designUnits.end()) {
    HFONT design = MakeFont(FontChoice{L"MS Sans Serif", 8, 1, false, false}, dpi_);
    it = designUnits.emplace(dpi_, FontUnits(design)).first;
    DeleteObject(design);
  }
  const SIZE base = it->second;
  const SIZE now = FontUnits(hfont_);
  const int ux = std::max(now.cx, base.cx), uy = std::max(now.cy, base.cy);
  const bool changed = ux * baseX_ != unitX_ * base.cx || uy * baseY_ != unitY_ * base.cy;
  unitX_ = ux;
  unitY_ = uy;
  baseX_ = base.cx;
  baseY_ = base.cy;
  return changed;
}

void Form::Relayout() {
  for (auto& c : controls_) {
    if (c->kind() == Kind::Page) continue;  // the page control places its pages
    const RECT& d = c->design_;
    c->layout_ = {ScaleX(d.left), ScaleY(d.top), ScaleX(d.right), ScaleY(d.bottom)};
    const RECT& l = c->layout_;
    int height = l.bottom - l.top;
    if (c->kind() == Kind::Combo) height = ScaleY(d.bottom - d.top + 200);
    SetWindowPos(c->hwnd(), nullptr, l.left, l.top, l.right - l.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (c->kind() == Kind::SpinEdit) {
      HWND arrows = static_cast<SpinEdit&>(*c).Arrows();
      SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(c->hwnd()), 0);
    }
  }
  RECT r{0, 0, ScaleX(clientWidth_), ScaleY(clientHeight_)};
  AdjustWindowRectEx(&r, style_, menuBar_ != nullptr, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps to a second line takes its room from the client area.
  RECT client;
  GetClientRect(hwnd_, &client);
  if (client.bottom < ScaleY(clientHeight_))
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + ScaleY(clientHeight_) - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::CenterOverOwner() {
  RECT area, self;
  if (owner_ && IsWindowVisible(owner_)) {
    GetWindowRect(owner_, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  GetWindowRect(hwnd_, &self);
  const int w = self.right - self.left, h = self.bottom - self.top;
  int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
  // Whole on the screen it stands on.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &mi)) {
    x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - w));
    y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - h));
  }
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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

Control* Form::PageOf(const Control& c) const {
  for (HWND h = GetParent(c.hwnd()); h && h != hwnd_; h = GetParent(h)) {
    auto it = byHwnd_.find(h);
    if (it != byHwnd_.end() && it->second->kind() == Kind::Page) return it->second;
  }
  return nullptr;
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
