/*
 * Builds the program's errors and their wording, and reads whole numbers strictly. The
 * constructors that take a code turn it into the system's reason, join that to the message on one
 * line and delegate to the plain constructor, which makes the narrow copy. SystemText may come
 * back empty, while SystemReason then falls back to the number, so a code other than 0 leaves some
 * trace in the message.
 */
#include "platform/Error.h"

#include <climits>
#include <cwchar>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrune {

// The loop reads text_, as the parameter has been moved from by then. Characters outside ASCII
// become '?' in the narrow copy alone.
Error::Error(std::wstring text) : text_(std::move(text)) {
  narrow_.reserve(text_.size());
  for (wchar_t c : text_) narrow_.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '?');
}

Error::Error(std::wstring text, unsigned long code) : Error(WithReason(text, SystemReason(code))) { code_ = code; }

Error::Error(std::wstring text, unsigned long code, const std::wstring& more)
    : Error(WithReason(text, SystemReason(code)) + more) {
  // Set in the body, because a constructor that delegates cannot initialise members as well.
  code_ = code;
}

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

void TrimEnd(std::wstring& s) {
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
}

// The system's text on one line, without its closing full stop: the box adds the only one.
std::wstring OneSentence(const std::wstring& reason) {
  // Some of the system's texts run over several lines.
  std::wstring line;
  // A run of blanks and line ends becomes one blank and leading ones vanish, so "Access is
  // denied." with a line end after it gives "Access is denied".
  for (wchar_t c : reason) {
    if (IsSpace(c)) {
      if (!line.empty() && line.back() != L' ') line.push_back(L' ');
    } else {
      line.push_back(c);
    }
  }
  TrimEnd(line);
  if (!line.empty() && line.back() == L'.') line.pop_back();
  TrimEnd(line);
  return line;
}

}  // namespace

std::wstring WithReason(const std::wstring& message, const std::wstring& reason) {
  const std::wstring line = OneSentence(reason);
  return line.empty() ? message : message + L": " + line;
}

std::wstring SystemText(unsigned long code) {
  if (code == 0) return {};
  std::wstring text;
#ifdef _WIN32
  // A Win32 code wrapped in an HRESULT has the Win32 code's text.
  const DWORD lookup = (code & 0xFFFF0000u) == 0x80070000u ? (code & 0xFFFFu) : code;
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, hence LocalFree below. No arguments are passed, so
  // placeholders such as %1 must stay as plain text.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, lookup, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n) text.assign(buffer, n);
  if (buffer) LocalFree(buffer);
#endif
  return OneSentence(text);
}

std::wstring SystemReason(unsigned long code) {
  if (code == 0) return {};
  std::wstring text = SystemText(code);
  if (!text.empty()) return text;
  wchar_t number[24];
  // HRESULTs read best in hexadecimal, Win32 codes as the system's documentation gives them.
  if (code & 0x80000000u)
    swprintf(number, 24, L"error 0x%08lX", code);
  else
    swprintf(number, 24, L"error %lu", code);
  return number;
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

Error CannotOpen(const std::wstring& path, unsigned long code) {
  return Error(L"Cannot open file " + DisplayPath(path), code);
}

Error UnableToWrite(const std::wstring& path, unsigned long code) {
  return Error(L"Unable to write to " + DisplayPath(path), code);
}

Error UnencodableValue(const std::wstring& path, const std::wstring& value) {
  return Error(L"Unable to write to " + DisplayPath(path) + L": \"" + (value.size() > 60 ? value.substr(0, 60) + L"..." : value) +
               L"\" or its names hold characters that this file's code page cannot store");
}

// An optional sign, then digits to the end: "+12" gives 12, while an empty text, "-" and " 12"
// throw.
int StrToInt(const std::wstring& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i == text.size()) throw InvalidInteger(text);
  long long value = 0;
  for (; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c < L'0' || c > L'9') throw InvalidInteger(text);
    value = value * 10 + (c - L'0');
    // Checked at each digit, so the sum cannot overflow. 2147483648 passes here because a minus
    // sign makes it INT_MIN; without the sign the check after the loop refuses it.
    if (value > static_cast<long long>(INT_MAX) + 1) throw InvalidInteger(text);
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) throw InvalidInteger(text);
  return static_cast<int>(value);
}

}  // namespace kestrune
