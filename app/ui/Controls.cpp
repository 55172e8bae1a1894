/*
 * Wraps Win32 controls in classes that turn method calls into window messages. Events come back
 * through Command, for notification codes, and Notify, for WM_NOTIFY headers, and end in callbacks
 * such as OnClick and OnChange; a Notify that returns true has handled the message and left the
 * reply in result. Some classes keep state beside the window, such as the combo box's copy of its
 * items, the list's change count and the check list's widths, so contents have to be changed
 * through the methods. Hooked window procedures add the key handling that Notify relies on.
 */
#include "ui/Controls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/Desktop.h"
#include "ui/WindowHook.h"

namespace kestrune::ui {

std::wstring Control::Caption() const { return desktop::WindowText(hwnd_); }

void Control::SetCaption(const std::wstring& text) {
  SetWindowTextW(hwnd_, text.c_str());
  // A label drawn over its parent's background gets that background back before its new text.
  if (kind_ == Kind::Label && IsWindowVisible(hwnd_)) EraseUnder(hwnd_);
}

// Invalidates the part of the parent that lies under the control, children included, so that the
// background is erased and the control then paints on it. GetWindowRect answers in screen
// coordinates, while RedrawWindow wants the parent's client coordinates, hence the mapping.
void EraseUnder(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  HWND parent = GetParent(control);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Control::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }

// Relative to the client area of the top-level window, whereas Top and SetTop count from the
// direct parent. For a control that sits on a page the two differ by the page's own offset.
RECT Control::BoundsInForm() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd_, GA_ROOT), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int Control::Top() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r.top;
}

// The left edge is read back only because SetWindowPos takes both coordinates; size, stacking
// order and activation stay as they are.
void Control::SetTop(int y) {
  RECT r;
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  if (r.top == y) return;  // a move costs a round of messages even when it moves nothing
  SetWindowPos(hwnd_, nullptr, r.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetTextColor(COLORREF color) {
  textColor_ = color;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// A notification code has its meaning only within one window class, so EN_CHANGE counts as a
// change only when the control is an edit.
void Control::Command(int code) {
  if (code == BN_CLICKED && OnClick) OnClick();
  if (code == EN_CHANGE && kind_ == Kind::Edit && OnChange) OnChange();
}

// The control owns its brush, so the old one is deleted before the new one takes its place.
// CLR_INVALID stands for no colour of its own and leaves the brush null.
void Control::SetBackColor(COLORREF color) {
  if (color == backColor_) return;
  backColor_ = color;
  if (backBrush_.brush) DeleteObject(backBrush_.brush);
  backBrush_.brush = color == CLR_INVALID ? nullptr : CreateSolidBrush(color);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// BM_SETCHECK sends the parent no BN_CLICKED, so OnClick is called here. Setting the state the box
// already has does nothing, which also keeps a handler that sets the same state again from calling
// itself without end.
void CheckBox::SetChecked(bool checked) {
  if (Checked() == checked) return;
  SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (OnClick) OnClick();
}

void CheckBox::Command(int code) {
  if (code == BN_CLICKED && OnClick) OnClick();
}

// The bounds are kept here for Value and SetValue and in the arrows as well. The text is not
// adjusted: a field holding 99 still shows it after SetRange(0, 50), although Value then gives 50.
void SpinEdit::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  SendMessageW(arrows_, UDM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
}

// Reads an optional sign and decimal digits, then clamps to the range. Text that is no number
// gives the lower bound: with a range of 0 to 99, "150" gives 99, "-5" gives 0, and "7x", a lone
// sign or an empty field also give 0.
int SpinEdit::Value() const {
  const std::wstring text = Text();
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  if (i == text.size() || i > 10) return min_;
  long long v = 0;
  for (; i < text.size(); ++i) {
    // Testing v before the next digit is added keeps it near 10^11 at most, so the sum cannot
    // overflow however long the text is.
    if (text[i] < L'0' || text[i] > L'9' || v > 10000000000LL) return min_;
    v = v * 10 + (text[i] - L'0');
  }
  if (negative) v = -v;
  return static_cast<int>(v < min_ ? min_ : v > max_ ? max_ : v);
}

void SpinEdit::SetValue(int value) {
  SetText(std::to_wstring(value < min_ ? min_ : value > max_ ? max_ : value));
}

void SpinEdit::SetMaxLength(int chars) { SendMessageW(hwnd(), EM_SETLIMITTEXT, static_cast<WPARAM>(chars), 0); }

// The arrows are a window of their own, so they have to be shown, hidden, enabled and disabled
// together with the field.
void SpinEdit::SetVisible(bool visible) {
  Control::SetVisible(visible);
  ShowWindow(arrows_, visible ? SW_SHOWNA : SW_HIDE);
}

void SpinEdit::SetEnabled(bool enabled) {
  Control::SetEnabled(enabled);
  EnableWindow(arrows_, enabled);
}

void SpinEdit::Command(int code) {
  if (code == EN_CHANGE && OnChange) OnChange();
  // Leaving the field shows the value it stands for: a typed one beyond the range as its bound.
  if (code == EN_KILLFOCUS && Text() != std::to_wstring(Value())) SetValue(Value());
}

// The arrows and the arrow keys step from the value the text holds now, whoever wrote it.
bool SpinEdit::Notify(NMHDR* header, LRESULT& result) {
  if (header->hwndFrom != arrows_ || header->code != UDN_DELTAPOS) return false;
  const int delta = reinterpret_cast<NMUPDOWN*>(header)->iDelta;
  const int value = Value();
  // Only the sign of the delta counts: each notification moves the value by one and stops at the
  // bounds.
  const int next = delta > 0 ? (value >= max_ ? max_ : value + 1) : (value <= min_ ? min_ : value - 1);
  // The text is also rewritten when the value stays but is written differently. With a range of 0
  // to 99 and "150" typed, Up finds the value 99, cannot go higher, and still replaces the text
  // with "99".
  if (next != value || Text() != std::to_wstring(value)) SetValue(next);
  result = 1;  // the control's own step would use its stale position
  return true;
}

void ComboBox::Clear() {
  SendMessageW(hwnd(), CB_RESETCONTENT, 0, 0);
  items_.clear();
}

// The copy in items_ is what SetItems compares with, so the control and the copy must change
// together and in the same order.
void ComboBox::Add(const std::wstring& item) {
  SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  items_.push_back(item);
}

void ComboBox::SetItems(const std::vector<std::wstring>& items) {
  // One entry more or one fewer, as after a creation or a deletion: only that entry changes, and
  // the edit field keeps its text (emptying the list would empty it, and setting a text costs
  // about as much as making a dozen entries).
  if (items == items_) return;
  const std::vector<std::wstring>& longer = items.size() > items_.size() ? items : items_;
  const std::vector<std::wstring>& shorter = items.size() > items_.size() ? items_ : items;
  if (longer.size() == shorter.size() + 1) {
    // The first place where the lists differ. For {a, c} and {a, b, c} it is 1, and the rest of
    // the shorter list then has to match the longer one shifted by one entry. When the extra entry
    // is the last, the search runs to the end of the shorter list and the place is its size.
    const size_t at = static_cast<size_t>(std::mismatch(shorter.begin(), shorter.end(), longer.begin()).first - shorter.begin());
    if (std::equal(shorter.begin() + static_cast<std::ptrdiff_t>(at), shorter.end(), longer.begin() + static_cast<std::ptrdiff_t>(at) + 1)) {
      if (&longer == &items)
        SendMessageW(hwnd(), CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(items[at].c_str()));
      else
        SendMessageW(hwnd(), CB_DELETESTRING, at, 0);
      items_ = items;
      return;
    }
  }
  Clear();
  size_t chars = 0;
  // Each entry is counted with its terminator, so that the control can reserve the memory once
  // instead of growing entry by entry.
  for (const std::wstring& item : items) chars += item.size() + 1;
  SendMessageW(hwnd(), CB_INITSTORAGE, items.size(), chars * sizeof(wchar_t));
  SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
  for (const std::wstring& item : items) Add(item);
  // Turning redraw on again does not paint what was added meanwhile, hence the InvalidateRect
  // after it.
  SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

std::vector<std::wstring> ComboBox::Items() const {
  std::vector<std::wstring> items;
  for (int i = 0, n = Count(); i < n; ++i) {
    LRESULT len = SendMessageW(hwnd(), CB_GETLBTEXTLEN, i, 0);
    // One character more than the reported length, because the control writes a terminator too. A
    // failed query gives a negative length and ends as an empty string.
    std::wstring s(static_cast<size_t>(len < 0 ? 0 : len) + 1, L'\0');
    len = SendMessageW(hwnd(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(len < 0 ? 0 : len));
    items.push_back(std::move(s));
  }
  return items;
}

// While quiet_ is set, Command drops the notifications this call sets off, so that a selection
// made by the program does not reach OnChange. SetText does the same.
void ComboBox::SetItemIndex(int index) {
  quiet_ = true;
  SendMessageW(hwnd(), CB_SETCURSEL, index, 0);
  quiet_ = false;
}

void ComboBox::SetText(const std::wstring& text) {
  quiet_ = true;
  SetWindowTextW(hwnd(), text.c_str());
  quiet_ = false;
}

// GetComboBoxInfo needs cbSize filled in. The structure starts zeroed, so a failed call yields a
// null window.
HWND ComboBox::EditWindow() const {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(hwnd(), &info);
  return info.hwndItem;
}

void ComboBox::Command(int code) {
  if (quiet_) return;
  if (code == CBN_SELCHANGE) {
    // The edit part still shows the old text at this point; show the pick before reporting it.
    int index = ItemIndex();
    // SetText is quiet, so the pick reaches OnChange once, through the call below.
    if (index >= 0) SetText(Items()[static_cast<size_t>(index)]);
    if (OnChange) OnChange();
  } else if (code == CBN_EDITCHANGE) {
    if (OnChange) OnChange();
  }
}

ListView::ListView(HWND hwnd, std::wstring name) : Control(hwnd, std::move(name), Kind::ListView) {
  SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // The hook reports selection moves made with the keyboard, which would otherwise not reach
  // OnClick, since Notify listens for mouse clicks.
  HookWindow(hwnd, KeyProc, nullptr);
}

// The text is copied because the structure wants a writable pointer. Subitem number and column
// position are the same, which is why the n-th text given to Add lands in the n-th column.
void ListView::AddColumn(const std::wstring& title, int width) {
  std::wstring text = title;
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  col.pszText = &text[0];
  col.cx = width;
  col.iSubItem = columns_;
  SendMessageW(hwnd(), LVM_INSERTCOLUMNW, columns_, reinterpret_cast<LPARAM>(&col));
  ++columns_;
}

void ListView::SetColumnTitle(int column, const std::wstring& title) {
  std::wstring text = title;
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = &text[0];
  SendMessageW(hwnd(), LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
}

// Titles longer than 255 characters come back cut, and TitleWidth then measures the cut text.
std::wstring ListView::ColumnTitle(int column) const {
  wchar_t text[256] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = text;
  col.cchTextMax = 256;
  SendMessageW(hwnd(), LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
  return text;
}

int ListView::ColumnWidth(int column) const {
  return static_cast<int>(SendMessageW(hwnd(), LVM_GETCOLUMNWIDTH, column, 0));
}

void ListView::SetColumnWidth(int column, int width) {
  SendMessageW(hwnd(), LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
}

int ListView::TitleWidth(int column) const {
  const HWND header = reinterpret_cast<HWND>(SendMessageW(hwnd(), LVM_GETHEADER, 0, 0));
  const std::wstring title = ColumnTitle(column);
  HDC dc = GetDC(header);
  // A new device context holds the system font, so the header's font has to be selected for the
  // width to be right. The former font goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(header, dc);
  // The header keeps this margin on either side of a title and cuts what does not fit between.
  const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
  return extent.cx + 2 * margin;
}

void ListView::Clear() {
  // Each method that alters rows, texts or order raises this count, even when the new text equals
  // the old one. A caller that remembered the count can tell from an equal value that the list was
  // not altered through these methods since.
  ++changes_;
  SendMessageW(hwnd(), LVM_DELETEALLITEMS, 0, 0);
}

// Appends a row and returns the index the control gave it. The first text goes in with the row and
// the others follow through SetText, so a row of three texts raises changes_ by three.
int ListView::Add(const std::vector<std::wstring>& texts, LPARAM data) {
  std::wstring caption = texts.empty() ? std::wstring() : texts[0];
  ++changes_;
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = Count();
  item.pszText = &caption[0];
  item.lParam = data;
  const int index = static_cast<int>(SendMessageW(hwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  for (size_t column = 1; column < texts.size(); ++column) SetText(index, static_cast<int>(column), texts[column]);
  return index;
}

// Gives 0 for a row that cannot be read as well, so a caller for whom 0 is a real value needs a
// mark of its own in the data.
LPARAM ListView::Data(int index) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  return SendMessageW(hwnd(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

void ListView::Delete(int index) {
  ++changes_;
  SendMessageW(hwnd(), LVM_DELETEITEM, index, 0);
}

std::wstring ListView::Text(int index, int column) const {
  std::wstring buffer(256, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = &buffer[0];
    item.cchTextMax = static_cast<int>(buffer.size());
    const LRESULT len = SendMessageW(hwnd(), LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
    // The length leaves out the terminator, and a text that fills the buffer may have been cut.
    // With 256 characters of room, up to 254 are taken as complete; 255 lead to another try with
    // 512.
    if (len < static_cast<LRESULT>(buffer.size()) - 1) {
      buffer.resize(static_cast<size_t>(len < 0 ? 0 : len));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

void ListView::SetText(int index, int column, const std::wstring& text) {
  ++changes_;
  std::wstring copy = text;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = &copy[0];
  SendMessageW(hwnd(), LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
}

// Gives -1 when no row is selected, and callers test for a negative index.
int ListView::Selected() const {
  return static_cast<int>(SendMessageW(hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListView::Select(int index) {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 addresses every row, so the old selection and focus are gone before the new row gets
  // them. A negative index stops after this and leaves nothing selected.
  SendMessageW(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  if (index < 0) return;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(hwnd(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
  SendMessageW(hwnd(), LVM_ENSUREVISIBLE, index, FALSE);
}

// Compares the first column exactly and returns the first match, or -1 when there is none.
int ListView::FindCaption(const std::wstring& caption) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (Text(i, 0) == caption) return i;
  return -1;
}

namespace {

// CompareStringW answers 1, 2 or 3 for less, equal and greater; taking off CSTR_EQUAL, which is 2,
// gives the negative, zero or positive result the sort expects.
int CALLBACK CompareCaptions(LPARAM a, LPARAM b, LPARAM captions) {
  const auto& texts = *reinterpret_cast<const std::vector<std::wstring>*>(captions);
  const std::wstring& x = texts[static_cast<size_t>(a)];
  const std::wstring& y = texts[static_cast<size_t>(b)];
  // Digits compare as numbers, so that "100" follows "99" as "10" follows "09".
  return CompareStringW(LOCALE_USER_DEFAULT, SORT_DIGITSASNUMBERS, x.c_str(), static_cast<int>(x.size()), y.c_str(),
                        static_cast<int>(y.size())) - CSTR_EQUAL;
}

}  // namespace

ListView::Batch::Batch(ListView& list) : list_(list) {
  // Batches nest: SortByCaption opens one of its own and may run inside a caller's. Only the
  // outermost switches redraw off, and only its end switches it on again.
  if (list_.batches_++ == 0) SendMessageW(list_.hwnd(), WM_SETREDRAW, FALSE, 0);
}

ListView::Batch::~Batch() {
  if (--list_.batches_ != 0) return;
  SendMessageW(list_.hwnd(), WM_SETREDRAW, TRUE, 0);
  // What changed while redraw was off has not been painted, so the whole list is invalidated.
  InvalidateRect(list_.hwnd(), nullptr, TRUE);
}

// The comparison sees the captions as they were when the sort began, by each item's data, which
// holds the item's index for the sort and its own data again after.
void ListView::SortByCaption() {
  ++changes_;
  Batch batch(*this);
  std::vector<std::wstring> captions;
  std::vector<LPARAM> data;
  auto setData = [this](int index, LPARAM value) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = value;
    SendMessageW(hwnd(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  };
  // The row's data is saved before its index overwrites it; the order of these calls matters.
  for (int i = 0, n = Count(); i < n; ++i) {
    captions.push_back(Text(i, 0));
    data.push_back(Data(i));
    setData(i, i);
  }
  SendMessageW(hwnd(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&captions), reinterpret_cast<LPARAM>(CompareCaptions));
  // After the sort a row's data is its former index. Captions 02, 00, 01 end up as 00, 01, 02 with
  // the indexes 1, 2, 0, so the first row gets data[1] back. Each row is read before it is
  // written, so no index is lost.
  for (int i = 0, n = Count(); i < n; ++i) setData(i, data[static_cast<size_t>(Data(i))]);
  const int selected = Selected();
  // The sort may have carried the selected row out of view.
  if (selected >= 0) SendMessageW(hwnd(), LVM_ENSUREVISIBLE, selected, FALSE);
}

bool ListView::Notify(NMHDR* header, LRESULT& result) {
  // A click on the empty area below the rows arrives as NM_CLICK too, so an OnClick handler has to
  // check Selected itself.
  if (header->hwndFrom != hwnd() || (header->code != NM_CLICK && header->code != kKeySelect)) return false;
  if (OnClick) OnClick();
  result = 0;
  return true;
}

// A key that moves the selection is reported once the list has moved it.
LRESULT CALLBACK ListView::KeyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN) {
    const int before = static_cast<int>(SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    const LRESULT r = CallNextProc(KeyProc, hwnd, msg, wp, lp);
    const int after = static_cast<int>(SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // Handling the key may have destroyed the window, so it is tested before it is used again.
    if (after != before && IsWindow(hwnd)) {
      NMHDR header{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), kKeySelect};
      // Sent to the parent in the same form as a click notification, so that one Notify serves
      // both the mouse and the keys.
      SendMessageW(GetParent(hwnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    return r;
  }
  return CallNextProc(KeyProc, hwnd, msg, wp, lp);
}

UpDown::UpDown(HWND hwnd, std::wstring name) : Control(hwnd, std::move(name), Kind::UpDown) {
  // The position stays in the middle of the range, so that both arrows always step.
  SendMessageW(hwnd, UDM_SETRANGE32, 0, 100);
  SendMessageW(hwnd, UDM_SETPOS32, 0, 50);
  HookWindow(hwnd, KeyProc, nullptr);
}

bool UpDown::Notify(NMHDR* header, LRESULT& result) {
  if (header->hwndFrom != hwnd() || header->code != UDN_DELTAPOS) return false;
  const int delta = reinterpret_cast<NMUPDOWN*>(header)->iDelta;
  result = 1;  // the position does not move
  // A positive delta means up. The handlers learn only the direction, not the size of the step.
  if (delta > 0 && OnUp) OnUp();
  if (delta < 0 && OnDown) OnDown();
  return true;
}

// With the focus, Up and Down press the arrows; a focus rectangle shows where the focus is.
LRESULT CALLBACK UpDown::KeyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETDLGCODE:
      // Without this flag the dialog's own keyboard handling would use the arrow keys to move the
      // focus, and WM_KEYDOWN would not arrive here.
      return CallNextProc(KeyProc, hwnd, msg, wp, lp) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wp == VK_UP || wp == VK_DOWN) {
        NMUPDOWN nm{};
        // Builds the notification that a press of the arrows would send, so that keys and mouse
        // both go through Notify. The position is the fixed 50 set in the constructor.
        nm.hdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), static_cast<UINT>(UDN_DELTAPOS)};
        nm.iPos = 50;
        nm.iDelta = wp == VK_UP ? 1 : -1;
        SendMessageW(GetParent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        // The key ends here; passed on, the control could act on it a second time.
        return 0;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Gaining or losing the focus does not repaint the control by itself, and the focus
      // rectangle has to appear or vanish.
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_PAINT: {
      // The control paints first and the rectangle goes on top. By then the control's own painting
      // is finished, so a separate device context is needed.
      const LRESULT r = CallNextProc(KeyProc, hwnd, msg, wp, lp);
      if (GetFocus() == hwnd) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        InflateRect(&rc, -2, -2);
        HDC dc = GetDC(hwnd);
        DrawFocusRect(dc, &rc);
        ReleaseDC(hwnd, dc);
      }
      return r;
    }
  }
  return CallNextProc(KeyProc, hwnd, msg, wp, lp);
}

// The first column holds the check box and the entry, the second the optional note. The widths
// given here are only a start, since FitColumn sets the real ones at the end.
CheckList::CheckList(HWND hwnd, std::wstring name) : Control(hwnd, std::move(name), Kind::CheckList) {
  const DWORD ex = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
  SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageW(hwnd, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.cx = 0;
  SendMessageW(hwnd, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  FitColumn();
}

void CheckList::Clear() {
  SendMessageW(hwnd(), LVM_DELETEALLITEMS, 0, 0);
  // The widths only grow while rows are added, so an emptied list has to start from zero again.
  itemWidth_ = noteWidth_ = 0;
  ApplyWidths();
}

void CheckList::Add(const std::wstring& text, const std::wstring& note) {
  std::wstring copy = text;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = Count();
  item.pszText = &copy[0];
  const int index = static_cast<int>(SendMessageW(hwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (!note.empty()) {
    std::wstring noteCopy = note;
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = &noteCopy[0];
    SendMessageW(hwnd(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
  }
  // Measured once each, so that filling the list stays linear.
  itemWidth_ = std::max(itemWidth_, TextWidth(text));
  // An empty note is not measured: TextWidth adds margins and so gives more than 0 even for an
  // empty text, while ApplyWidths takes any width but 0 as a sign that there are notes.
  if (!note.empty()) noteWidth_ = std::max(noteWidth_, TextWidth(note));
  ApplyWidths();
}

std::wstring CheckList::Text(int index, int column) const {
  // The list view gives no length; grow the buffer until the text fits.
  for (size_t size = 256;; size *= 2) {
    std::wstring text(size, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = &text[0];
    item.cchTextMax = static_cast<int>(size);
    const LRESULT n = SendMessageW(hwnd(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // A text that fills the buffer up to its terminator may have been cut, so it is read again
    // with twice the room. A negative answer ends as an empty string.
    if (n < 0 || static_cast<size_t>(n) + 1 < size) {
      text.resize(n < 0 ? 0 : static_cast<size_t>(n));
      return text;
    }
  }
}

// A text's width in the list's font with the margins the list view draws around a cell's text.
int CheckList::TextWidth(const std::wstring& text) const {
  const int width =
      static_cast<int>(SendMessageW(hwnd(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
  return width + 2 * GetSystemMetrics(SM_CXEDGE) + 12;
}

bool CheckList::Checked(int index) const {
  const LRESULT state = SendMessageW(hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK);
  // The list view keeps the number of the state image in bits 12 to 15, where 1 is an empty box
  // and 2 a checked one: 0x2000 shifted by 12 gives 2.
  return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

// A change of state image makes the list send LVN_ITEMCHANGED, so a box set by the program can
// reach OnChange just like one the user clicks.
void CheckList::SetChecked(int index, bool checked) {
  LVITEMW item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageW(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void CheckList::SetCurrent(int index) {
  LVITEMW item{};
  item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  item.state = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageW(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Measures every row afresh. It is needed when the kept widths no longer hold, for example after a
// change of font, because Add measures only the row it adds.
void CheckList::FitColumn() {
  itemWidth_ = noteWidth_ = 0;
  for (int i = 0, n = Count(); i < n; ++i) {
    itemWidth_ = std::max(itemWidth_, TextWidth(Item(i)));
    const std::wstring note = Note(i);
    if (!note.empty()) noteWidth_ = std::max(noteWidth_, TextWidth(note));
  }
  ApplyWidths();
}

void CheckList::ApplyWidths() {
  RECT r;
  GetClientRect(hwnd(), &r);
  const int client = r.right - r.left;
  // Without notes the entries get the whole width and the second column vanishes.
  if (!noteWidth_) {
    SendMessageW(hwnd(), LVM_SETCOLUMNWIDTH, 0, client);
    SendMessageW(hwnd(), LVM_SETCOLUMNWIDTH, 1, 0);
    return;
  }
  // The check box stands in the first column, before the entry's text.
  int box = 0;
  if (HIMAGELIST states = reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd(), LVM_GETIMAGELIST, LVSIL_STATE, 0))) {
    int w = 0, h = 0;
    if (ImageList_GetIconSize(states, &w, &h)) box = w;
  }
  // The notes keep their room; the entries take what they need of the rest, and all of it when
  // nothing is left over.
  const int items = std::max(std::min(box + itemWidth_, client - noteWidth_), std::min(box + itemWidth_, client / 2));
  SendMessageW(hwnd(), LVM_SETCOLUMNWIDTH, 0, items);
  SendMessageW(hwnd(), LVM_SETCOLUMNWIDTH, 1, std::max(noteWidth_, client - items));
}

bool CheckList::Notify(NMHDR* header, LRESULT& result) {
  if (header->code == NM_CUSTOMDRAW) {
    // The notes in the grey of text that is not the point, unless their row is selected.
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    // Custom drawing goes down in stages, from list to row to cell, and the next stage is sent
    // only if the reply to the one before asks for it.
    switch (draw->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: result = CDRF_NOTIFYITEMDRAW; return true;
      case CDDS_ITEMPREPAINT: result = CDRF_NOTIFYSUBITEMDRAW; return true;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const bool selected =
            SendMessageW(hwnd(), LVM_GETITEMSTATE, draw->nmcd.dwItemSpec, LVIS_SELECTED) & LVIS_SELECTED;
        // Set for every cell, back to the default too, since a colour given to one cell may carry
        // over to the next.
        draw->clrText = draw->iSubItem == 1 && !selected ? GetSysColor(COLOR_GRAYTEXT) : CLR_DEFAULT;
        result = CDRF_DODEFAULT;
        return true;
      }
      default: return false;
    }
  }
  if (header->code != LVN_ITEMCHANGED) return false;
  const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  // The exclusive or leaves the bits that changed. Only a change of state image counts, so moving
  // the selection or the focus does not call OnChange.
  if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) && OnChange)
    OnChange();
  return false;
}

// A tab's index is the page's index in pages_, and the other methods depend on that. The pointer
// is kept, so the page must live as long as it is used here; its name is the caption until
// SetPageCaption sets another.
void PageControl::AddPage(Control* page) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  std::wstring caption = page->name();
  item.pszText = &caption[0];
  SendMessageW(hwnd(), TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
  pages_.push_back(page);
}

void PageControl::SetPageCaption(const Control& page, const std::wstring& caption) {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] != &page) continue;
    std::wstring text = caption;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = &text[0];
    SendMessageW(hwnd(), TCM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  // A different caption can change how the tabs are laid out, and with that the area left for the
  // pages.
  ArrangePages();
}

std::wstring PageControl::PageCaption(const Control& page) const {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] != &page) continue;
    wchar_t text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(hwnd(), TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  return {};
}

// TCM_ADJUSTRECT with FALSE turns the control's rectangle into the area inside the tabs. It is
// then mapped to the parent of the tab control, so the pages have to be children of that same
// parent to land in the right place.
void PageControl::ArrangePages() {
  RECT r;
  GetClientRect(hwnd(), &r);
  SendMessageW(hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(hwnd(), GetParent(hwnd()), reinterpret_cast<POINT*>(&r), 2);
  for (Control* page : pages_) {
    RECT now;
    GetWindowRect(page->hwnd(), &now);
    MapWindowPoints(HWND_DESKTOP, GetParent(page->hwnd()), reinterpret_cast<POINT*>(&now), 2);
    if (EqualRect(&now, &r)) continue;  // as it is: the captions set at start mostly leave the area alone
    SetWindowPos(page->hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

// The top of the same page area, but counted from the top-level window's client area, as
// BoundsInForm counts.
int PageControl::PageTop() const {
  RECT r;
  GetClientRect(hwnd(), &r);
  SendMessageW(hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(hwnd(), GetAncestor(hwnd(), GA_ROOT), reinterpret_cast<POINT*>(&r), 2);
  return r.top;
}

void PageControl::SetActivePage(const Control& page) {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == &page) SendMessageW(hwnd(), TCM_SETCURSEL, i, 0);
  // TCM_SETCURSEL sends the parent no TCN_SELCHANGE, so the switch of pages is run from here.
  TabChanged();
}

// The order matters: pageNeeded_ runs first, so that the page can be prepared before it becomes
// visible, and pageShown_ and OnChange find the windows already switched. pageNeeded_ is called on
// every change, not just the first for a page. With no active tab its index is -1, the call is
// skipped and all pages are hidden.
void PageControl::TabChanged() {
  const int active = ActivePageIndex();
  if (pageNeeded_ && active >= 0 && static_cast<size_t>(active) < pages_.size()) pageNeeded_(*pages_[active]);
  for (size_t i = 0; i < pages_.size(); ++i)
    ShowWindow(pages_[i]->hwnd(), static_cast<int>(i) == active ? SW_SHOWNA : SW_HIDE);
  if (pageShown_) pageShown_();
  if (OnChange) OnChange();
}

}  // namespace kestrune::ui
