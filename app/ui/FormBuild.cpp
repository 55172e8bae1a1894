// Building a form's controls from its layout table, and placing them by the DPI and the font.
#include "ui/Form.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/Error.h"
#include "ui/FormInternal.h"
#include "ui/WindowHook.h"

namespace kestrune::ui {

namespace {

constexpr const wchar_t* kFormClass = L"KestruneForm";
constexpr const wchar_t* kPageClass = L"KestrunePage";
constexpr int kFirstControlId = 100;
constexpr int kFirstMenuId = 1000;

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
}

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
  // A dialog opens on its owner's monitor; the main window where the system puts it (checked below).
  dpi_ = owner ? WindowDpi(owner) : SystemDpi();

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
  AdjustFrameForDpi(r, layout.style, menuBar_ != nullptr, WS_EX_CONTROLPARENT, dpi_);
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
  // On a monitor of another scale than the one guessed: the font and the frame for its DPI,
  // before any control is made in them.
  if (const int placed = WindowDpi(hwnd_); placed != dpi_) {
    dpi_ = placed;
    DeleteObject(hfont_);
    hfont_ = MakeFont(font_, dpi_);
    MeasureUnits();
    SetClientSize(ScaleX(layout.clientWidth), ScaleY(layout.clientHeight));
  }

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
    case Kind::Progress: cls = PROGRESS_CLASSW; style |= PBS_SMOOTH; break;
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

void Form::FitWidthToCaption() {
  fitsCaption_ = true;
  const NONCLIENTMETRICSW metrics = NonClientMetricsForDpi(dpi_);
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
  int needed = extent.cx + 2 * SystemMetricForDpi(SM_CXEDGE, dpi_) + Scale(8);
  if (style_ & WS_SYSMENU)
    needed += SystemMetricForDpi(SM_CXSMICON, dpi_) + SystemMetricForDpi(SM_CXSIZE, dpi_) + Scale(4);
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

bool Form::MeasureUnits() {
  // The design font's measure at 96 DPI, scaled to the window's DPI (dpi::LayoutUnits).
  static const SIZE design96 = [] {
    HFONT design = MakeFont(FontChoice{L"MS Sans Serif", 8, 1, false, false}, dpi::kDesignDpi);
    const SIZE units = FontUnits(design);
    DeleteObject(design);
    return units;
  }();
  const SIZE measured = FontUnits(hfont_);
  const dpi::Units x = dpi::LayoutUnits(measured.cx, design96.cx, dpi_);
  const dpi::Units y = dpi::LayoutUnits(measured.cy, design96.cy, dpi_);
  const SIZE base{x.base, y.base};
  const int ux = x.unit, uy = y.unit;
  const bool changed = static_cast<long long>(ux) * baseX_ != static_cast<long long>(unitX_) * base.cx ||
                       static_cast<long long>(uy) * baseY_ != static_cast<long long>(unitY_) * base.cy;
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
  // A menu bar that wraps to a second line takes its room from the client area: made up for.
  SetClientSize(ScaleX(clientWidth_), ScaleY(clientHeight_));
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

}  // namespace kestrune::ui
