#pragma once
// The standard output and error of a command run without a window: the handles the program was
// given (a file or a pipe gets UTF-8), else the console of the program that started it, attached
// to, written through the console's own wide-character calls.

#include <windows.h>

#include <string>

namespace kestrune::cli {

class Console {
 public:
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  // One line each; a text of several lines keeps its line breaks.
  void Out(const std::wstring& line) { Write(out_, line); }
  void Err(const std::wstring& line) { Write(err_, line); }

 private:
  struct Stream {
    HANDLE handle = nullptr;
    bool console = false;  // a console: wide characters as they are; else UTF-8 bytes
  };
  Stream Open(DWORD which);
  void Write(const Stream& stream, const std::wstring& line);
  bool attached_ = false;
  Stream out_, err_;
};

}  // namespace kestrune::cli
