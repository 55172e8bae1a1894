#pragma once
// A top-level window or dialog built from a layout table: its controls, menu, hints, font, modal
// loop and the default error handler that keeps exceptions out of the window procedure.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/DpiScale.h"
#include "ui/Services.h"

namespace kestrune::ui {

struct MenuLayout {
  const wchar_t* name;  // nullptr: a separator
  const wchar_t* parent;  // nullptr: a menu of the menu bar
  const wchar_t* hint;    // fixed hint, shown while the item is highlighted
  bool visible;
};

// Rectangles and sizes are in pixels of the design font (8-point "MS Sans Serif" at 96 DPI), as a
// dialog template's are in dialog units: they grow with the screen's DPI and with a larger font.
struct FormLayout {
  const wchar_t* name;
  int clientWidth, clientHeight;
  DWORD style;
  std::vector<ControlLayout> controls;
  std::vector<MenuLayout> menu;
  bool centered = false;
};

// Window styles of the forms.
inline constexpr DWORD kFixedSingleWithMinimize = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
inline constexpr DWORD kFixedDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

struct MenuItem {
  std::wstring name, caption, hint;
  bool visible = true;
  bool separator = false;
  bool enabled = true;  // a disabled item shows grey and cannot be chosen
  int id = 0;
  MenuItem* parent = nullptr;
  std::function<void()> OnClick;
};

class Form {
 public:
  explicit Form(Services& services) : services_(services) {}
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Creates the window hidden, with every control of the table. `isMain`: closing ends the program.
  // The controls on the pages named in `laterPages` are made when the page is first shown or
  // BuildPage is called; until then the form does not have them (Has is false).
  void Create(const FormLayout& layout, HWND owner, bool isMain, const std::vector<std::wstring>& laterPages = {});
  bool PageBuilt(const Control& page) const;
  // Makes the controls of a page made later, then runs OnPageBuilt; nothing when it has them.
  void BuildPage(Control& page);
  void BuildAllPages();
  // The top of a control in its parent, in device pixels; by the layout while it is not made yet.
  int LayoutTop(const std::wstring& name) const;
  HWND hwnd() const { return hwnd_; }
  Services& services() const { return services_; }

  Control& operator[](const std::wstring& name) const;
  template <class T>
  T& Get(const std::wstring& name) const { return static_cast<T&>((*this)[name]); }
  bool Has(const std::wstring& name) const { return byName_.count(name) != 0; }

  MenuItem& Menu(const std::wstring& name);
  bool HasMenu(const std::wstring& name) const;
  void SetMenuCaption(const std::wstring& name, const std::wstring& caption);
  void SetMenuVisible(const std::wstring& name, bool visible);
  void SetMenuEnabled(const std::wstring& name, bool enabled);
  // Runs a menu item's command as a click on it would.
  void ClickMenu(const std::wstring& name);

  std::wstring Caption() const;
  void SetCaption(const std::wstring& caption);
  // Makes the window wide enough for its title in the system's caption font, the controls kept
  // in the middle; never narrower than the layout. Runs again after a change of title or font.
  void FitWidthToCaption();

  void Show();
  // Shows the window modally over its owner until ModalResult is set; returns the result.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // Handles the messages waiting, as the modal loop would, while a long piece of work runs on
  // this thread (a progress window's Cancel). A WM_QUIT is posted again for the loop outside.
  void HandleWaitingMessages();
  void SetModalResult(int result) { modalResult_ = result; }
  // Closes the window as its close box does.
  void Close();
  bool Closed() const { return hwnd_ == nullptr; }

  bool ShowHints() const { return showHints_; }
  void SetShowHints(bool show);
  void SetHint(Control& control, const std::wstring& hint);
  // The hint window that shows the hints of this window's controls (made when first asked for).
  HWND HintWindow();

  const FontChoice& Font() const { return font_; }
  // The window's font; every control follows it but those given a font of their own. One-line
  // controls take their height from the font they show, at the layout's positions: edit fields as
  // high as a drop-down combo box with that font, one-line labels as high as a line of its text.
  void SetFont(const FontChoice& font);
  void SetControlFont(Control& control, const FontChoice& font);
  FontChoice ControlFont(const Control& control) const;
  // What the system made of the window's font: the face it really uses (the one asked for may not
  // be installed), the size in points from its height, and its character set; the style as chosen.
  FontChoice RealisedFont() const;

  // The page a control stands on, nullptr for one on the window itself.
  Control* PageOf(const Control& control) const;

  // The control that has the focus when the window first becomes active.
  void SetActiveControl(Control& control) { activeControl_ = &control; }
  // The next activation gives the focus to the active control again, as the first one did (a
  // dialog shown anew starts where it started).
  void ForgetFocus() { lastFocus_ = nullptr; }
  // Gives the control the keyboard focus with its text selected, as the dialog manager does.
  void FocusControl(Control& control);

  // 96-DPI pixels to device pixels.
  int Scale(int px) const { return dpi::Scale(px, dpi_); }
  // Layout pixels to device pixels: by the DPI and by the font, which never makes them smaller
  // than the design font's.
  int ScaleX(int px) const { return dpi::ScaleEdge(px, dpi_, unitX_, baseX_); }
  int ScaleY(int px) const { return dpi::ScaleEdge(px, dpi_, unitY_, baseY_); }
  // The DPI the window is laid out at.
  int Dpi() const { return dpi_; }
  // Lays the window out again at another DPI from its layout, with its fonts made for it, and
  // puts it at the corner of the rectangle the system suggests (when given), at its layout's size.
  void SetDpi(int dpi, const RECT* suggested);
  // Sizes the window for a client area of this size, its frame at its DPI: a frame the system
  // draws otherwise (a menu bar on two lines, one not scaled) is measured and made up for.
  void SetClientSize(int width, int height);

  // The label that carries the caption of a caption-less check box or radio button: it shows the
  // option's focus cue. A label given as its own option is a link that takes the focus itself.
  void SetCaptionLabel(Control& option, Control& label);
  // The option a label carries the caption of, nullptr for none.
  Control* OptionOf(const Control& label) const;

  // The buttons that Enter and Esc press.
  void SetDefaultButton(Control& button);
  void SetCancelButton(Control& button) { cancelButton_ = &button; }
  // Raised for pointer moves over the window's own background.
  std::function<void()> OnMouseMove;

  // The default error handler: runs `handler`, showing any exception it raises in an error box.
  void Guard(const std::function<void()>& handler);
  // How many handlers are under way, the message being handled included: more than one while a
  // handler waits in a box or in the shell's operation and the window gets a message meanwhile.
  int GuardDepth() const { return guardDepth_; }

  // Keyboard handling of the message loop for this window (tab navigation, page switching).
  bool PreTranslate(MSG& msg);
  // One message of a loop of this form's: its keys first, then the window it is for.
  void Handle(MSG& msg);

 protected:
  virtual void OnShow() {}
  // Runs whenever the window closes; an exception keeps it open.
  virtual void OnClose() {}
  // The first time the window becomes active.
  virtual void OnFirstActivate() {}
  // After BuildPage has made the controls of a page.
  virtual void OnPageBuilt(Control& /*page*/) {}
  // After the window was laid out at another DPI: what a form places beyond its layout.
  virtual void OnDpiChanged() {}
  // Each time a page comes to the front, before the focus moves.
  virtual void OnPageShown(Control& /*page*/) {}
  virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);

 private:
  int guardDepth_ = 0;
  static LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT ColorControl(HDC dc, HWND control, LRESULT standard);
  LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
  void BuildMenu();
  void ApplyFonts();
  // The font's average character width and line height against the design font's; true when
  // they changed.
  bool MeasureUnits();
  // Places every control and sizes the window by the layout in the present units.
  void Relayout();
  void CenterOverOwner();
  // Takes the DPI the system gives the window (or `owner`'s) when it is not laid out at it.
  void FollowSystemDpi(HWND of);
  // Fits the controls' heights to the fonts they show, and the pages to the tabs.
  void FitControls();
  // Makes a control of the table with `id` (a spin edit's arrows take the next); `made`: its window,
  // when made already.
  Control& MakeControl(const ControlLayout& c, int id, HWND made);
  HWND MakeControlWindow(const ControlLayout& c, HWND parent, int id, int height);
  int InitialHeight(const ControlLayout& c);
  // Sets the height of a one-line control from the font it shows.
  void FitHeight(Control& control, const FontChoice& choice, HFONT font);
  // The height of a line of text and of a one-line field in a font, each measured once per font.
  int TextHeightOf(const FontChoice& choice, HFONT font);
  int FieldHeightOf(const FontChoice& choice, HFONT font);
  int LabelTop(const Control& label, int height) const;
  // Focus: remembered as it moves, put back on activation, moved with the page shown.
  void NoteFocus(Control& control);
  void RestoreFocus();
  void PageShown(PageControl& pages);
  void FocusPage(Control& page);
  // Shown and enabled; `tabStop`: also one that the Tab key stops at.
  bool Focusable(const Control* control, bool tabStop = false) const;
  void RadioTabStops();
  void MenuHint(UINT id, UINT flags, HMENU menu);
  // Alt and the marked letter of a group box or label on the page shown: the focus goes to the
  // first control it names (the chosen radio button of a group). True when one matched.
  bool FocusMarkedControl(wchar_t key);
  // An arrow key on a radio button or check box: the focus goes to the next or previous option of
  // its kind in its group (a radio button is chosen). True when handled.
  bool MoveInGroup(Control& option, bool forward);
  // The group box around a control, nullptr for none.
  const Control* BoxAround(const Control& control) const;
  void DrawFocusCue(Control& label);
  // Gives each caption-less check box and radio button made from `first` on the label that stands
  // right beside it, as its caption: a click on it clicks the option, and it shows the focus cue.
  void PairCaptionLabels(size_t first);
  // Gives the hint window the tools of a control: the control and, for a combo box, its edit part.
  void AddTools(Control& control);
  Control* FindByHwnd(HWND hwnd) const;

  Services& services_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  bool isMain_ = false;
  int dpi_ = 96;
  int unitX_ = 1, baseX_ = 1, unitY_ = 1, baseY_ = 1;
  int clientWidth_ = 0, clientHeight_ = 0;  // of the layout
  DWORD style_ = 0;
  bool centered_ = false;
  bool fitsCaption_ = false;  // FitWidthToCaption runs again after a change of DPI
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::wstring, Control*> byName_;
  std::map<HWND, Control*> byHwnd_;
  struct PendingRow {
    ControlLayout row;
    int id;
  };
  std::map<std::wstring, std::vector<PendingRow>> pending_;  // by page, the rows of pages made later
  std::vector<std::unique_ptr<MenuItem>> menu_;
  HMENU menuBar_ = nullptr;
  HWND tips_ = nullptr;
  HWND menuTip_ = nullptr;
  bool showHints_ = true;
  FontChoice font_{L"MS Sans Serif", 8, 1, false, false};
  HFONT hfont_ = nullptr;
  std::map<const Control*, std::pair<FontChoice, HFONT>> ownFonts_;
  int modalResult_ = 0;
  bool modal_ = false;
  bool activated_ = false;
  bool closeFailed_ = false;
  Control* lastFocus_ = nullptr;
  Control* activeControl_ = nullptr;
  std::map<const Control*, Control*> pageFocus_;
  struct LineHeights {
    int text = 0, field = 0;  // 0: not measured yet
  };
  std::map<std::wstring, LineHeights> lineHeights_;  // by the font's description
  std::map<const Control*, Control*> captionLabel_;  // option -> label
  std::map<const Control*, Control*> labelOption_;   // label -> option
  Control* defaultButton_ = nullptr;
  Control* cancelButton_ = nullptr;
  HBRUSH faceBrush_ = GetSysColorBrush(COLOR_BTNFACE);
};

// The marked letter of a caption (the one after a single "&"), in upper case; 0 when it has none.
wchar_t MarkedLetter(const std::wstring& caption);

// Runs the program's message loop until the main window closes.
int RunMessageLoop();
// Handles and dispatches every message waiting, without blocking (for tests).
void PumpMessages();

}  // namespace kestrune::ui
