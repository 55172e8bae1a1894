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

// "'%s' is not a valid integer value"
Error InvalidInteger(const std::wstring& text);
// "Unable to write to %s"
Error UnableToWrite(const std::wstring& path);

// Converts a whole decimal number (optional sign, digits, within the range of int) or throws
// InvalidInteger. The empty text is not a number.
int StrToInt(const std::wstring& text);

}  // namespace kestrune
