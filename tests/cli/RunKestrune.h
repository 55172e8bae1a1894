#pragma once
// kestrune.exe of a test install run with a command line, its standard output and error read
// through pipes as a script reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace kestrune::testing {

inline std::string Narrow(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr, nullptr);
  return out;
}

struct Outcome {
  DWORD code = 999;
  std::string out, err;  // UTF-8, as written
};

// What the pipe holds now, without waiting: a program the run started (Wine's desktop process,
// the first time a window is made) may keep the pipe open after the run has ended.
inline void Drain(HANDLE pipe, std::string& text) {
  char buf[4096];
  DWORD available = 0, got = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available &&
         ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got)
    text.append(buf, got);
}

// Runs `dir`'s kestrune.exe in `dir` with `arguments`; ended after a minute.
inline Outcome RunKestrune(const std::wstring& dir, const std::wstring& arguments) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &sa, 1 << 16));
  EXPECT_TRUE(CreatePipe(&errRead, &errWrite, &sa, 1 << 16));
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nullptr;
  si.hStdOutput = outWrite;
  si.hStdError = errWrite;
  PROCESS_INFORMATION pi{};
  const std::wstring exe = dir + L"kestrune.exe";
  std::wstring line = L"\"" + exe + L"\" " + arguments;
  Outcome run;
  const bool started =
      CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi) != FALSE;
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  EXPECT_TRUE(started) << GetLastError();
  if (started) {
    bool ended = false;
    for (int waited = 0; !ended && waited < 60000; waited += 20) {
      ended = WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0;
      Drain(outRead, run.out);
      Drain(errRead, run.err);
    }
    EXPECT_TRUE(ended) << "still running: " << Narrow(arguments);
    if (!ended) TerminateProcess(pi.hProcess, 999);
    GetExitCodeProcess(pi.hProcess, &run.code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(outRead);
  CloseHandle(errRead);
  return run;
}

}  // namespace kestrune::testing
