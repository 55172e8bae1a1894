/*
 * Builds the platform errors and the strict integer conversion that throws one of them. An error
 * makes its ASCII copy on construction, so what() only hands out a pointer.
 */
#include "platform/Error.h"

#include <climits>

namespace kestrune {

Error::Error(std::wstring text) : text_(std::move(text)) {
  narrow_.reserve(text_.size());
  for (wchar_t c : text_) narrow_.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '?');
}

Error InvalidInteger(const std::wstring& text) {
  return Error(L"'" + text + L"' is not a valid integer value");
}

std::wstring DisplayPath(std::wstring path) {
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

Error UnableToWrite(const std::wstring& path) { return Error(L"Unable to write to " + DisplayPath(path)); }

int StrToInt(const std::wstring& text) {
  size_t i = 0;
  bool negative = false;
  // A sign with nothing after it ends up like the empty text and throws.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i == text.size()) throw InvalidInteger(text);
  long long value = 0;
  for (; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c < L'0' || c > L'9') throw InvalidInteger(text);
    value = value * 10 + (c - L'0');
    // Checking after each digit keeps value from overflowing on long input. The limit is
    // 2147483648 so that INT_MIN can pass; without a minus sign the range check below refuses that
    // number.
    if (value > static_cast<long long>(INT_MAX) + 1) throw InvalidInteger(text);
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) throw InvalidInteger(text);
  return static_cast<int>(value);
}

}  // namespace kestrune
