/*
 * Stands in for message boxes: each call writes its text, returns the button a user would have
 * pressed and raises outcome_ where needed.
 */
#include "cli/ConsoleServices.h"

namespace kestrune::cli {

void ConsoleServices::Worsen(Exit exit) {
  // Relies on Exit's numeric order: after Failed (3), a Refused (1) changes nothing.
  if (static_cast<int>(exit) > static_cast<int>(outcome_)) outcome_ = exit;
}

void ConsoleServices::Refuse(const std::wstring& text) {
  console_.Err(text);
  Worsen(Exit::Refused);
}

int ConsoleServices::Message(HWND, const std::wstring& text, ui::MsgKind kind, ui::MsgButtons buttons) {
  const bool okCancel = buttons == ui::MsgButtons::Ok || buttons == ui::MsgButtons::OkCancel;
  switch (kind) {
    case ui::MsgKind::Information:
      console_.Out(text);
      return IDOK;
    case ui::MsgKind::Warning:
      Refuse(text);
      return okCancel ? IDOK : IDNO;
    case ui::MsgKind::Error:
    case ui::MsgKind::AppError:
      console_.Err(text);
      Worsen(Exit::Failed);
      return okCancel ? IDOK : IDNO;
    case ui::MsgKind::Confirm:
      break;
  }
  // Drops trailing blanks so that exactly one space parts the question from the answer.
  auto answered = [&](const std::wstring& word) {
    std::wstring line = text;
    while (!line.empty() && line.back() == L' ') line.pop_back();
    return word.empty() ? line : line + L" " + word;
  };
  // With no policy set, the question gets No.
  if (policy_ && policy_(text)) {
    console_.Out(answered(yes_));
    return okCancel ? IDOK : IDYES;
  }
  Refuse(answered(no_));
  return okCancel ? IDCANCEL : IDNO;
}

}  // namespace kestrune::cli
