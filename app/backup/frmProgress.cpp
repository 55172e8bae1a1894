/*
 * Runs a progress window from inside the work itself: the constructor builds it, the work calls
 * Step again and again, and Step shows the window, moves the bar and handles waiting messages.
 * Cancel and the close box both end in cancelled_, which is not reset, so each later Step returns
 * false too. The destructor gives the main window back.
 */
#include "backup/frmProgress.h"

#include <commctrl.h>

#include "frmProfile.h"

namespace kestrune {

using ui::Kind;

namespace {
unsigned long progressDelay = 400;
}

void testing::SetProgressDelay(unsigned long ms) { progressDelay = ms; }

const ui::FormLayout& ProgressFormLayout() {
  static const ui::FormLayout layout{
      L"frmProgress",
      320,
      106,
      ui::kFixedDialog,
      {
          {Kind::Label, L"lblWhat", nullptr, 8, 8, 304, 16, L""},
          // A long path loses its middle, not its file name.
          {Kind::Label, L"lblPath", nullptr, 8, 26, 304, 16, L"", SS_PATHELLIPSIS | SS_NOPREFIX},
          {Kind::Progress, L"barProgress", nullptr, 8, 46, 304, 18},
          {Kind::Button, L"btnCancel", nullptr, 237, 73, 75, 25, L"&Cancel", WS_GROUP},
      },
      {}};
  return layout;
}

TfrmProgress::TfrmProgress(TfrmProfile& main, std::wstring title, std::wstring what, std::wstring path)
    : ui::Form(main.services()),
      main_(main),
      title_(std::move(title)),
      what_(std::move(what)),
      path_(std::move(path)),
      started_(GetTickCount()) {
  Create(ProgressFormLayout(), main.hwnd(), false);
  (*this)[L"btnCancel"].OnClick = [this] { cancelled_ = true; };
  SetCancelButton((*this)[L"btnCancel"]);
  SetDefaultButton((*this)[L"btnCancel"]);
  SendMessageW((*this)[L"barProgress"].hwnd(), PBM_SETRANGE32, 0, 1000);
}

TfrmProgress::~TfrmProgress() {
  // If Step never showed the window, the main window was never disabled, and there is nothing to
  // undo.
  if (!shown_) return;
  // Enabled before this window is hidden: Windows does not activate a disabled window and could
  // bring another program's to the front.
  EnableWindow(main_.hwnd(), TRUE);
  if (hwnd()) ShowWindow(hwnd(), SW_HIDE);
  SetActiveWindow(main_.hwnd());
}

bool TfrmProgress::Step(std::uint64_t done, std::uint64_t total) {
  // A window that is not shown (the command line's) gets no progress window either.
  if (!shown_ && GetTickCount() - started_ >= progressDelay && IsWindowVisible(main_.hwnd())) {
    shown_ = true;
    SetCaption(title_);
    (*this)[L"lblWhat"].SetCaption(what_);
    (*this)[L"lblPath"].SetCaption(path_);
    (*this)[L"btnCancel"].SetCaption(main_.dialogTexts.cancelCaption);
    SetFont(main_.Font());
    RECT owner, self;
    GetWindowRect(main_.hwnd(), &owner);
    GetWindowRect(hwnd(), &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    SetWindowPos(hwnd(), nullptr, owner.left + (owner.right - owner.left - w) / 2,
                 owner.top + (owner.bottom - owner.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // As under a modal window: the main window takes no clicks meanwhile.
    EnableWindow(main_.hwnd(), FALSE);
    Show();
    SetFocus((*this)[L"btnCancel"].hwnd());
  }
  if (shown_) {
    // Thousandths, to match the bar's range: 3 of 8 gives 375. A total of 0 leaves the bar empty
    // instead of dividing by zero.
    const int at = total ? static_cast<int>(done * 1000 / total) : 0;
    SendMessageW((*this)[L"barProgress"].hwnd(), PBM_SETPOS, at, 0);
    // A click on Cancel is handled in here, so this same Step already returns false.
    HandleWaitingMessages();
    if (Closed()) cancelled_ = true;  // its close box
  }
  return !cancelled_;
}

}  // namespace kestrune
