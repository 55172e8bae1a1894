// Program entry: one copy per desktop, then the main window, then the loop.
#include <windows.h>

#include "cli/CommandLine.h"
#include "cli/RunCommand.h"
#include "frmProfile.h"
#include "platform/Desktop.h"
#include "platform/GrantAccess.h"
#include "platform/InstallAccess.h"
#include "ui/Form.h"
#include "ui/Services.h"

namespace {

// The running copy is known by this window's title, whatever the main window's caption says.
constexpr const wchar_t* kMainWindowProperty = L"Kestrune.MainWindow";

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreateApplicationWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ApplicationProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KestruneApplication";
  RegisterClassExW(&wc);
  return CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, kestrune::ui::kAppTitle, WS_POPUP, 0, 0, 0, 0,
                         nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  using namespace kestrune;
  const cli::Request request = cli::ParseCommandLine(arguments ? arguments : L"");
  // The one-time fix runs elevated beside the window that asked for it, without a window.
  // Its exit codes tell the window what went wrong, also with a command line it cannot read.
  if (request.named == cli::Command::GrantAccess) return static_cast<int>(access::RunCommandLine(arguments));
  // A command runs without a window, also while the window is open.
  if (request.command != cli::Command::Window) return cli::RunCommand(request, desktop::ProgramPath());
  if (HWND running = desktop::FindTopWindow(ui::kAppTitle)) {
    HWND main = static_cast<HWND>(GetPropW(running, kMainWindowProperty));
    desktop::BringToFront(main ? main : running);
    return 0;
  }
  HWND application = CreateApplicationWindow();
  TfrmProfile frmProfile(ui::SystemServices(), desktop::ProgramPath());
  int code = 0;
  frmProfile.Guard([&] {
    frmProfile.CreateAll(true);
    SetPropW(application, kMainWindowProperty, frmProfile.hwnd());
    frmProfile.Show();
    // The window is drawn whole before the other pages get their controls, which follow before any
    // input is handled.
    UpdateWindow(frmProfile.hwnd());
    frmProfile.BuildPagesLater();
    code = ui::RunMessageLoop();
  });
  RemovePropW(application, kMainWindowProperty);
  DestroyWindow(application);
  return code;
}
