#include "cli/Console.h"

#include "platform/Lines.h"

namespace kestrune::cli {

namespace {

bool Given(HANDLE h) { return h && h != INVALID_HANDLE_VALUE; }

}  // namespace

Console::Console() {
  out_ = Open(STD_OUTPUT_HANDLE);
  err_ = Open(STD_ERROR_HANDLE);
}

Console::Stream Console::Open(DWORD which) {
  Stream s;
  s.handle = GetStdHandle(which);
  // A program of the window subsystem gets no console; one started from a console window writes
  // into that window, unless its output was redirected to a file or a pipe.
  if (!Given(s.handle)) {
    if (!attached_) attached_ = AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
    if (!attached_) return {};
    s.handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (!Given(s.handle)) return {};
    SetStdHandle(which, s.handle);
  }
  DWORD mode = 0;
  s.console = GetConsoleMode(s.handle, &mode) != FALSE;
  return s;
}

void Console::Write(const Stream& stream, const std::wstring& line) {
  if (!Given(stream.handle)) return;
  if (stream.console) {
    const std::wstring text = line + L"\r\n";
    DWORD done = 0;
    WriteConsoleW(stream.handle, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    return;
  }
  // Files get the system's line ends.
  std::wstring text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == L'\n' && (i == 0 || line[i - 1] != L'\r')) text += L'\r';
    text += line[i];
  }
  text += L"\r\n";
  const std::string bytes = files::ToUtf8(text);
  DWORD done = 0;
  WriteFile(stream.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

}  // namespace kestrune::cli
