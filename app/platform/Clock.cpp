/*
 * Formats today's local date through the user's locale and carries out short waits, which a test
 * can replace with a function of its own.
 */
#include "platform/Clock.h"

#include <windows.h>

namespace kestrune::clock {

std::wstring ShortDate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The first call asks only for the length, which counts the closing NUL: 21/12/2002 gives 11,
  // and the resize below cuts the text back to 10.
  const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, nullptr, 0, nullptr);
  if (n <= 0) return std::to_wstring(now.wYear) + L"-" + std::to_wstring(now.wMonth) + L"-" + std::to_wstring(now.wDay);
  std::wstring text(static_cast<size_t>(n), L'\0');
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, &text[0], n, nullptr);
  text.resize(static_cast<size_t>(n - 1));
  return text;
}

}  // namespace kestrune::clock

namespace kestrune::clock {

namespace {
std::function<void(unsigned long)>& PauseInstead() {
  static std::function<void(unsigned long)> pause;
  return pause;
}
}  // namespace

void Pause(unsigned long ms) {
  if (auto& instead = PauseInstead()) return instead(ms);
  Sleep(ms);
}

void testing::SetPause(std::function<void(unsigned long)> pause) { PauseInstead() = std::move(pause); }

}  // namespace kestrune::clock
