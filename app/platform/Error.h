#pragma once
// Errors raised by the platform layer (files, INI access, conversions). The default error handler
// shows text() with a full stop added; handlers do not catch them.

#include <exception>
#include <string>

namespace kestrune {

class Error : public std::exception {
 public:
  explicit Error(std::wstring text);
  // An error after a failed system call: `code` is what the system gave for it (a Win32 code or
  // an HRESULT), taken right at the failure; the system's text for it follows the message.
  Error(std::wstring text, unsigned long code);
  // The same with `more` after the system's reason (who holds the file, for instance).
  Error(std::wstring text, unsigned long code, const std::wstring& more);
  // The message, then the system's reason when there is one, without a closing full stop.
  const std::wstring& text() const noexcept { return text_; }
  // The system's code of the failure; 0 when no system call failed.
  unsigned long code() const noexcept { return code_; }
  // ASCII rendering for test output and logs; non-ASCII characters become '?'.
  const char* what() const noexcept override { return narrow_.c_str(); }

 private:
  std::wstring text_;
  std::string narrow_;
  unsigned long code_ = 0;
};

// "<message>: <reason>", the reason on one line and without its closing full stop, so that the
// error box's own stop is the only one; the message alone when the reason is empty.
std::wstring WithReason(const std::wstring& message, const std::wstring& reason);

// The system's text for an error code (a Win32 code or an HRESULT), trimmed as WithReason shows
// it; empty for 0, for a code the system has no text for, and in the native build.
std::wstring SystemText(unsigned long code);
// The same, or "error <code>" when the system has no text for a code other than 0.
std::wstring SystemReason(unsigned long code);

// A path as messages show it: a Windows path, joined with backslashes only (the Customize tab
// builds some of its paths with forward slashes, which Windows takes as well).
std::wstring DisplayPath(std::wstring path);

// "'%s' is not a valid integer value"
Error InvalidInteger(const std::wstring& text);
// "Unable to write to %s", the path shown with backslashes; with the system's reason when a
// system call failed (`code` as Error takes it).
Error UnableToWrite(const std::wstring& path);
Error UnableToWrite(const std::wstring& path, unsigned long code);
// "Cannot open file %s", the path as above, with the system's reason when `code` is not 0.
Error CannotOpen(const std::wstring& path, unsigned long code = 0);

// "Unable to write to %s: "<value>" or its names hold characters that this file's code page
// cannot store", the value cut at 60 characters.
Error UnencodableValue(const std::wstring& path, const std::wstring& value);

// Converts a whole decimal number (optional sign, digits, within the range of int) or throws
// InvalidInteger. The empty text is not a number.
int StrToInt(const std::wstring& text);

}  // namespace kestrune
