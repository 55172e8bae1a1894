#pragma once
// Errors raised by the platform layer (files, INI access, conversions). The default error handler
// shows text() with a full stop added; handlers do not catch them.

#include <exception>
#include <string>

namespace kestrune {

class Error : public std::exception {
 public:
  explicit Error(std::wstring text);
  const std::wstring& text() const noexcept { return text_; }
  // ASCII rendering for test output and logs; non-ASCII characters become '?'.
  const char* what() const noexcept override { return narrow_.c_str(); }

 private:
  std::wstring text_;
  std::string narrow_;
};

// A path as messages show it: a Windows path, joined with backslashes only (the Customize tab
// builds some of its paths with forward slashes, which Windows takes as well).
std::wstring DisplayPath(std::wstring path);

// "'%s' is not a valid integer value"
Error InvalidInteger(const std::wstring& text);
// "Unable to write to %s", the path shown with backslashes
Error UnableToWrite(const std::wstring& path);

// Converts a whole decimal number (optional sign, digits, within the range of int) or throws
// InvalidInteger. The empty text is not a number.
int StrToInt(const std::wstring& text);

}  // namespace kestrune
