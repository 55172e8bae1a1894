#pragma once
// Control wrappers over the Windows common controls, with the behaviour the windows rely on.

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune::ui {

enum class Kind { Button, Label, GroupBox, CheckBox, Radio, Edit, Combo, PageControl, Page, Memo, SpinEdit, ListView, UpDown,
                  CheckList, Progress };

// One control of a window's layout, as a form designer keeps it: rectangles in layout pixels
// (see FormLayout), relative to the parent (the form, or a page named by `parent`). Captions are set at run time.
struct ControlLayout {
  Kind kind;
  const wchar_t* name;
  const wchar_t* parent;  // nullptr: the form itself
  int x, y, w, h;
  const wchar_t* caption = L"";
  DWORD style = 0;  // added to the kind's own styles
  bool checked = false;  // a check box or radio button made checked
};

class Form;

// Repaints the parent's background under a control, and the control over it.
void EraseUnder(HWND control);

class Control {
 public:
  Control(HWND hwnd, std::wstring name, Kind kind) : hwnd_(hwnd), name_(std::move(name)), kind_(kind) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND hwnd() const { return hwnd_; }
  const std::wstring& name() const { return name_; }
  Kind kind() const { return kind_; }

  std::wstring Caption() const;
  void SetCaption(const std::wstring& text);
  bool Visible() const { return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return IsWindowEnabled(hwnd_) != 0; }
  virtual void SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }
  const std::wstring& Hint() const { return hint_; }
  // Rectangle in the client coordinates of the top-level window, in device pixels.
  RECT BoundsInForm() const;
  // Moves the control so that its top edge lies at `y` in the parent's client coordinates.
  void SetTop(int y);
  int Top() const;  // in the parent's client coordinates

  // Raised by the form for clicks, changes (an edit box's text included) and pointer moves; the
  // default error handler guards them.
  std::function<void()> OnClick;
  std::function<void()> OnChange;
  std::function<void()> OnMouseMove;

  // Text colour of a label; CLR_INVALID: the system's.
  COLORREF TextColor() const { return textColor_; }
  void SetTextColor(COLORREF color);
  // Background colour of a label or read-only edit; CLR_INVALID: the system's.
  COLORREF BackColor() const { return backColor_; }
  void SetBackColor(COLORREF color);
  HBRUSH BackBrush() const { return backBrush_.brush; }
  // The pointer's shape over the control; nullptr: the class's own.
  void SetCursor(HCURSOR cursor) { cursor_ = cursor; }
  HCURSOR Cursor() const { return cursor_; }

  // Called by the form with the control's own WM_COMMAND notification.
  virtual void Command(int code);
  // Called by the form with a WM_NOTIFY from the control or a window it owns; true when handled,
  // with the answer in `result`.
  virtual bool Notify(NMHDR* /*header*/, LRESULT& /*result*/) { return false; }
  // Windows of the control besides hwnd() whose notifications it takes (an up-down's arrows).
  virtual std::vector<HWND> OwnedWindows() const { return {}; }

 private:
  friend class Form;
  Form* form_ = nullptr;  // the window it belongs to
  HWND hwnd_;
  std::wstring name_;
  Kind kind_;
  std::wstring hint_;
  RECT layout_{};  // the layout's rectangle in the parent, in device pixels
  RECT design_{};  // the same in layout pixels, as the table gives it
  HWND parent_ = nullptr;
  bool captionless_ = false;  // made without a caption
  COLORREF textColor_ = CLR_INVALID;
  HCURSOR cursor_ = nullptr;
  COLORREF backColor_ = CLR_INVALID;
  struct OwnedBrush {
    HBRUSH brush = nullptr;
    OwnedBrush() = default;
    OwnedBrush(const OwnedBrush&) = delete;
    OwnedBrush& operator=(const OwnedBrush&) = delete;
    ~OwnedBrush() {
      if (brush) DeleteObject(brush);
    }
  } backBrush_;
};

// A check box or radio button; setting its state in code raises the same click as the user's, and
// setting the state it already has raises nothing.
class CheckBox : public Control {
 public:
  using Control::Control;
  bool Checked() const { return SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked);
  void Command(int code) override;
};

// The editable drop-down: entries in the order added; OnChange for the user's typing and picking
// only, never for the program's own changes.
class ComboBox : public Control {
 public:
  using Control::Control;
  void Clear();
  void Add(const std::wstring& item);
  // Replaces the items by `items`, with room made for all at once and no redrawing while they come:
  // the list does not grow one entry at a time over thousands of them.
  void SetItems(const std::vector<std::wstring>& items);
  std::vector<std::wstring> Items() const;
  int Count() const { return static_cast<int>(SendMessageW(hwnd(), CB_GETCOUNT, 0, 0)); }
  int ItemIndex() const { return static_cast<int>(SendMessageW(hwnd(), CB_GETCURSEL, 0, 0)); }
  void SetItemIndex(int index);
  std::wstring Text() const { return Caption(); }
  void SetText(const std::wstring& text);
  HWND EditWindow() const;
  void Command(int code) override;

 private:
  bool quiet_ = false;
  std::vector<std::wstring> items_;  // as given, in the list's order
};

// An edit box with up-down arrows holding a whole number within a range. Setting a value outside
// the range stores the nearest bound; a text that is not a whole number reads as the minimum.
// OnChange follows every change of the text, the program's own included.
class SpinEdit : public Control {
 public:
  SpinEdit(HWND edit, HWND arrows, std::wstring name) : Control(edit, std::move(name), Kind::SpinEdit), arrows_(arrows) {}
  void SetRange(int min, int max);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const;
  void SetValue(int value);
  std::wstring Text() const { return Caption(); }
  void SetText(const std::wstring& text) { SetCaption(text); }
  void SetMaxLength(int chars);
  HWND Arrows() const { return arrows_; }
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void Command(int code) override;
  bool Notify(NMHDR* header, LRESULT& result) override;
  std::vector<HWND> OwnedWindows() const override { return {arrows_}; }

 private:
  HWND arrows_;
  int min_ = 0, max_ = 100;
};

// A report-style list view: whole-row selection of at most one item, kept visible while the list
// has no focus. Items are rows of texts: the caption (column 0) and the sub-items. OnClick follows a
// click into the list and a move of the selection by the keyboard.
class ListView : public Control {
 public:
  ListView(HWND hwnd, std::wstring name);
  void AddColumn(const std::wstring& title, int width);  // width in device pixels
  void SetColumnTitle(int column, const std::wstring& title);
  std::wstring ColumnTitle(int column) const;
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);  // device pixels
  // The width a column needs to show its title whole, in the header's font and margins.
  int TitleWidth(int column) const;

  void Clear();
  // Appends an item carrying `data` for its owner; returns its index.
  int Add(const std::vector<std::wstring>& texts, LPARAM data = 0);
  // What the item was added with; it stays with the item through a sort.
  LPARAM Data(int index) const;
  int Count() const { return static_cast<int>(SendMessageW(hwnd(), LVM_GETITEMCOUNT, 0, 0)); }
  void Delete(int index);
  // Column 0 is the caption.
  std::wstring Text(int index, int column) const;
  void SetText(int index, int column, const std::wstring& text);
  // The selected item, -1 when none.
  int Selected() const;
  void Select(int index);  // -1: none
  // The first item whose caption equals `caption` exactly, -1 when none.
  int FindCaption(const std::wstring& caption) const;
  // Sorts the items by caption with the user's locale-aware comparison, runs of digits compared as
  // numbers; the selection stays with its item.
  void SortByCaption();
  // Counts every change of the items made through this wrapper (the list is read-only to the user),
  // so that a caller can tell that the list still shows what it put there.
  unsigned long Changes() const { return changes_; }
  bool Notify(NMHDR* header, LRESULT& result) override;

  // Holds the list's drawing back while it lives, for a run of changes: each change would otherwise
  // invalidate the list or, when it is shown, repaint it (about 25 ms for 60 rows on a hidden page,
  // against 1 ms held back). The list is drawn once at the end.
  class Batch {
   public:
    explicit Batch(ListView& list);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ListView& list_;
  };

  // Sent to the parent, as a WM_NOTIFY, when the keyboard has moved the selection.
  static constexpr UINT kKeySelect = 0x8000 + 1;

 private:
  static LRESULT CALLBACK KeyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  int columns_ = 0;
  unsigned long changes_ = 0;
  int batches_ = 0;  // Batch objects alive: the outermost one switches the drawing
};

// A pair of arrow buttons without a buddy window. OnUp and OnDown follow clicks on the arrows and,
// while it has the focus, the Up and Down keys.
class UpDown : public Control {
 public:
  UpDown(HWND hwnd, std::wstring name);
  std::function<void()> OnUp;
  std::function<void()> OnDown;
  bool Notify(NMHDR* header, LRESULT& result) override;

 private:
  static LRESULT CALLBACK KeyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

// A list of entries with a check box each: a report-style list view with no header, one column
// for the entries and one for their notes, shown greyed beside them. Space and a click on the box
// tick and untick; OnChange follows every change of a tick.
class CheckList : public Control {
 public:
  CheckList(HWND hwnd, std::wstring name);
  void Clear();
  void Add(const std::wstring& text, const std::wstring& note = {});
  int Count() const { return static_cast<int>(SendMessageW(hwnd(), LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Item(int index) const { return Text(index, 0); }
  std::wstring Note(int index) const { return Text(index, 1); }
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  // The entry that the arrow keys and the space bar start from, shown selected.
  void SetCurrent(int index);
  // Sizes the columns after a change of entries or of the font: the entries as wide as the widest
  // of them, the notes over the rest of the list; without notes, the entries over all of it.
  void FitColumn();
  bool Notify(NMHDR* header, LRESULT& result) override;

 private:
  std::wstring Text(int index, int column) const;
  int TextWidth(const std::wstring& text) const;
  void ApplyWidths();
  int itemWidth_ = 0, noteWidth_ = 0;  // of the widest entry and note, margins included
};

// A tab control with one page window per tab.
class PageControl : public Control {
 public:
  using Control::Control;
  void AddPage(Control* page);
  int ActivePageIndex() const { return static_cast<int>(SendMessageW(hwnd(), TCM_GETCURSEL, 0, 0)); }
  Control& ActivePage() const { return *pages_.at(static_cast<size_t>(ActivePageIndex())); }
  void SetActivePage(const Control& page);
  void SetPageCaption(const Control& page, const std::wstring& caption);
  std::wstring PageCaption(const Control& page) const;
  const std::vector<Control*>& Pages() const { return pages_; }
  // Lays the pages over the tab control's display area, which depends on the font.
  void ArrangePages();
  // Selects a page from a notification of the tab control itself.
  void TabChanged();
  // The top of the page area in the top-level window's client coordinates.
  int PageTop() const;

 private:
  friend class Form;
  std::vector<Control*> pages_;
  std::function<void()> pageShown_;  // the form's own follow-up of a switch
  std::function<void(Control&)> pageNeeded_;  // makes the controls of a page made later
};

}  // namespace kestrune::ui
