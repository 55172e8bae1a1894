#pragma once
// The window's boxes and dialogs for a command run without a window: every box's text goes to the
// standard output (Information) or error (the others) and tells the command's exit code; a
// question is answered by the command's policy; the dialogs are cancelled.

#include <functional>
#include <string>

#include "cli/Console.h"
#include "ui/Services.h"

namespace kestrune::cli {

// The command's exit codes.
enum class Exit : int { Done = 0, Refused = 1, Usage = 2, Failed = 3 };

class ConsoleServices final : public ui::Services {
 public:
  explicit ConsoleServices(Console& console) : console_(console) {}

  // Whether a question gets Yes; No (the default) counts as a refusal. `yes` and `no` follow the
  // question's text on its line.
  using Policy = std::function<bool(const std::wstring& question)>;
  void SetPolicy(Policy policy) { policy_ = std::move(policy); }
  void SetAnswerWords(std::wstring yes, std::wstring no) { yes_ = std::move(yes), no_ = std::move(no); }

  // The worst of what the boxes told since the last Reset: a warning or a No is a refusal, an
  // error a failure.
  Exit Outcome() const { return outcome_; }
  void Reset() { outcome_ = Exit::Done; }
  // A refusal of the command line's own, told as a warning box would be.
  void Refuse(const std::wstring& text);

  int Message(HWND owner, const std::wstring& text, ui::MsgKind kind, ui::MsgButtons buttons) override;
  bool PickFont(HWND, ui::FontChoice&, int, int) override { return false; }
  void OpenAddress(HWND, const std::wstring&) override {}
  bool PickColor(HWND, COLORREF&) override { return false; }
  bool PickFolder(HWND, std::wstring&) override { return false; }
  bool PickFile(HWND, std::wstring&) override { return false; }
  bool PickArchive(HWND, std::wstring&, bool, const std::wstring&) override { return false; }
  // Nothing is started as administrator from the command line.
  bool RunElevated(HWND, const std::wstring&, const std::wstring&, unsigned long& exitCode) override {
    exitCode = ERROR_CANCELLED;
    return false;
  }
  HRESULT ShowInFolder(HWND, const std::wstring&, const std::wstring&) override { return E_NOTIMPL; }

 private:
  void Worsen(Exit exit);
  Console& console_;
  Policy policy_;
  std::wstring yes_, no_;
  Exit outcome_ = Exit::Done;
};

}  // namespace kestrune::cli
