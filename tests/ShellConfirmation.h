#pragma once
// Answers the shell's own confirmation box from a thread of the test, as a user would press its
// button, and records what it showed.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Screenshot.h"

namespace kestrune::testing {

class ShellConfirmation {
 public:
  // `button`: IDYES or IDNO, for the first box; any further box is closed, so that a test fails
  // instead of waiting. Boxes are looked for until the object ends.
  // `watch`: a window whose enabled state while the box shows is recorded.
  explicit ShellConfirmation(int button, HWND watch = nullptr)
      : button_(button), watch_(watch), thread_([this] { Run(); }) {}
  ~ShellConfirmation() {
    stop_ = true;
    thread_.join();
  }
  ShellConfirmation(const ShellConfirmation&) = delete;
  ShellConfirmation& operator=(const ShellConfirmation&) = delete;

  // Valid once the handler that raised the box has returned.
  bool Seen() const { return seen_; }
  const std::wstring& Title() const { return title_; }
  // The texts of the box's labels and buttons, in child order.
  const std::vector<std::wstring>& Texts() const { return texts_; }
  bool Owned() const { return owned_; }
  bool WatchedEnabled() const { return watchedEnabled_; }
  // How many boxes were shown.
  int Boxes() const { return boxes_; }

 private:
  static std::wstring TextOf(HWND h) {
    wchar_t buf[1024] = {};
    GetWindowTextW(h, buf, 1024);
    return buf;
  }
  static std::wstring ClassOf(HWND h) {
    wchar_t buf[64] = {};
    GetClassNameW(h, buf, 64);
    return buf;
  }
  static BOOL CALLBACK Visit(HWND h, LPARAM lp) {
    auto* self = reinterpret_cast<ShellConfirmation*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(h) || ClassOf(h) != L"#32770") return TRUE;
    self->box_ = h;
    return FALSE;
  }
  static BOOL CALLBACK VisitChild(HWND h, LPARAM lp) {
    auto* self = reinterpret_cast<ShellConfirmation*>(lp);
    if (IsWindowVisible(h) && !TextOf(h).empty()) self->texts_.push_back(TextOf(h));
    return TRUE;
  }
  void Run() {
    while (!stop_) {
      box_ = nullptr;
      EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
      if (box_ && box_ == answered_) {
        Sleep(20);
        continue;
      }
      if (box_ && seen_) {
        ++boxes_;
        answered_ = box_;
        PostMessageW(box_, WM_CLOSE, 0, 0);
        continue;
      }
      if (box_) {
        ++boxes_;
        answered_ = box_;
        title_ = TextOf(box_);
        owned_ = GetWindow(box_, GW_OWNER) != nullptr;
        watchedEnabled_ = watch_ && IsWindowEnabled(watch_);
        EnumChildWindows(box_, VisitChild, reinterpret_cast<LPARAM>(this));
        SaveScreenshot(box_, L"shell-confirmation");
        seen_ = true;
        PostMessageW(box_, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box_, button_)));
        continue;
      }
      Sleep(20);
    }
  }

  int button_;
  HWND watch_;
  bool watchedEnabled_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> seen_{false};
  HWND box_ = nullptr;
  HWND answered_ = nullptr;
  std::atomic<int> boxes_{0};
  std::wstring title_;
  std::vector<std::wstring> texts_;
  bool owned_ = false;
  std::thread thread_;
};

}  // namespace kestrune::testing
