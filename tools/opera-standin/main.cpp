// Opera.exe for the demo: stands in for the browser and only shows which settings file it was
// started with, and that file's text, so a profile's desktop shortcut can be tried out.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

constexpr wchar_t kTitle[] = L"Opera (stand-in)";
// Must differ from IDOK and IDCANCEL. The edit control reports its own events through WM_COMMAND
// with this id, and either of those values would close the window.
constexpr int kIdText = 100;

// Both fonts must exist before the main window is created, because WM_CREATE hands them to the
// controls. The three control handles are set there too, and Layout and Fill depend on them.
HFONT g_uiFont = nullptr;
HFONT g_fixedFont = nullptr;
HWND g_label = nullptr;
HWND g_text = nullptr;
HWND g_close = nullptr;

// The result keeps its trailing separator, so a file name can be appended directly. On failure it
// is empty, and such a name then becomes relative to the current folder.
std::wstring ModuleFolder() {
  std::wstring path(260, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return L"";
    // When the path does not fit, the call returns the full buffer size, so only a smaller count
    // means success. Otherwise the buffer doubles, from 260 to 520 to 1040, and the call is
    // repeated.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
}

// The first argument as the shell would split it; a shortcut passes the path in quotes.
std::wstring FirstArgument() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring arg;
  if (argv && argc > 1) arg = argv[1];
  // The argument strings live inside this one block, so the argument is copied out before it is
  // freed.
  LocalFree(argv);
  std::wstring unquoted;
  // A quote can survive the splitting: "C:\Dir\" arrives as C:\Dir" because the backslash escapes
  // the closing quote. File names cannot contain quotes, so dropping them loses nothing.
  for (wchar_t c : arg)
    if (c != L'"') unquoted += c;
  return unquoted;
}

// Notes how this copy was started in Opera-started.ini next to it, for whoever checks a shortcut:
// the working folder, the number of arguments and each argument as the program received it.
void RecordStart() {
  const std::wstring record = ModuleFolder() + L"Opera-started.ini";
  // Entries are written key by key, so without this an Argument2 from an earlier start would
  // remain after a start with one argument.
  DeleteFileW(record.c_str());
  std::wstring folder(32768, L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), &folder[0]));
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const wchar_t* section = L"Started";
  WritePrivateProfileStringW(section, L"Folder", folder.c_str(), record.c_str());
  // The count includes the program's own name, so argc 3 is recorded as 2, followed by Argument1
  // and Argument2.
  WritePrivateProfileStringW(section, L"Arguments", std::to_wstring(argc > 0 ? argc - 1 : 0).c_str(), record.c_str());
  for (int i = 1; argv && i < argc; ++i)
    WritePrivateProfileStringW(section, (L"Argument" + std::to_wstring(i)).c_str(), argv[i], record.c_str());
  LocalFree(argv);
}

// The system allocates the buffer, hence the cast of the pointer's address and the LocalFree.
// Inserts are ignored because no values are supplied for placeholders. A code without a text
// becomes, for example, "error 1234".
std::wstring SystemMessage(DWORD code) {
  LPWSTR buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::wstring text = n ? std::wstring(buffer, n) : L"error " + std::to_wstring(code);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  return text;
}

bool ReadBytes(const std::wstring& path, std::string& bytes, DWORD& error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return false;
  }
  char chunk[16384];
  DWORD got = 0;
  bool ok = true;
  // A successful read of 0 bytes is the end of the file; a failed read ends the loop with ok
  // false. The error code is fetched before CloseHandle, which could replace it. Bytes read before
  // a failure stay in the caller's string.
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0)
    bytes.append(chunk, got);
  if (!ok) error = GetLastError();
  CloseHandle(file);
  return ok;
}

// The browser's files are in the ANSI code page unless they carry a UTF-16LE byte-order mark.
std::wstring Decode(const std::string& bytes) {
  // Plain char may be signed, and 0xFF would then compare as -1, hence the casts. The mark itself
  // is skipped and an odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  }
  if (bytes.empty()) return L"";
  // The first call only asks for the length. An empty input has returned already, since this
  // function treats a length of 0 as an error.
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
  return text;
}

// An edit control breaks lines only at CR LF.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r') {
      // Skipping the LF keeps a CR LF pair as one break, while a lone CR or a lone LF also becomes
      // one.
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      out += L"\r\n";
    } else if (c == L'\n') {
      out += L"\r\n";
    } else if (c == L'\0') {
      // The text reaches the control as a zero-terminated string, so nothing after a zero
      // character could be shown.
      break;
    } else {
      out += c;
    }
  }
  return out;
}

int Scale(HWND hwnd, int pixels96) {
  HDC dc = GetDC(hwnd);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(hwnd, dc);
  return MulDiv(pixels96, dpi, 96);
}

// The label is placed from the top, the button from the bottom, and the text takes what is left.
// At 96 dpi with a client height of 400 the text starts at 51, the button at 364, and the text is
// 364 - 10 - 51 = 303 high.
void Layout(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int pad = Scale(hwnd, 10), labelH = Scale(hwnd, 36), buttonW = Scale(hwnd, 88),
      buttonH = Scale(hwnd, 26);
  int w = rc.right - 2 * pad;
  MoveWindow(g_label, pad, pad, w, labelH, TRUE);
  int textTop = pad + labelH + pad / 2;
  int buttonTop = rc.bottom - pad - buttonH;
  MoveWindow(g_text, pad, textTop, w, buttonTop - pad - textTop, TRUE);
  MoveWindow(g_close, rc.right - pad - buttonW, buttonTop, buttonW, buttonH, TRUE);
}

// Needs the label and text controls, so it may run only after the main window has been created. A
// failed read is shown in the text area in place of the contents.
void Fill(const std::wstring& argument) {
  std::wstring path = argument.empty() ? ModuleFolder() + L"Opera6.ini" : argument;
  std::wstring label = argument.empty() ? L"Started without a settings file; the default one is:\r\n"
                                        : L"Started with the settings file:\r\n";
  label += path;
  std::string bytes;
  DWORD error = 0;
  std::wstring text;
  if (ReadBytes(path, bytes, error)) {
    text = WithCrLf(Decode(bytes));
  } else {
    label += L"  (cannot be read)";
    text = L"The file cannot be read: " + SystemMessage(error);
  }
  SetWindowTextW(g_label, label.c_str());
  SetWindowTextW(g_text, text.c_str());
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      HINSTANCE inst = reinterpret_cast<CREATESTRUCTW*>(lp)->hInstance;
      // SS_NOPREFIX shows an ampersand in a path as it is instead of underlining the next letter.
      // The controls start with no size and get one from Layout on WM_SIZE.
      g_label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                                0, 0, hwnd, nullptr, inst, nullptr);
      g_text = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL |
                                   ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                               0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(kIdText), inst, nullptr);
      g_close = CreateWindowExW(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(IDOK), inst, nullptr);
      SendMessageW(g_label, WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont), FALSE);
      SendMessageW(g_close, WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont), FALSE);
      SendMessageW(g_text, WM_SETFONT, reinterpret_cast<WPARAM>(g_fixedFont), FALSE);
      SendMessageW(g_text, EM_SETLIMITTEXT, 0, 0);
      return 0;
    }
    case WM_SIZE:
      Layout(hwnd);
      return 0;
    case WM_SETFOCUS:
      SetFocus(g_close);
      return 0;
    case WM_COMMAND:
      // Besides a click on Close, Enter and Esc end up here, because IsDialogMessageW turns them
      // into IDOK and IDCANCEL.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int show) {
  // Done first so that the record exists even if the window cannot be created.
  RecordStart();
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    g_uiFont = CreateFontIndirectW(&metrics.lfMessageFont);
  if (!g_uiFont) g_uiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW fixed = {};
  // If the metrics could not be read, the structure is still zeroed and the height is 0, so -13 is
  // used instead.
  fixed.lfHeight = metrics.lfMessageFont.lfHeight ? metrics.lfMessageFont.lfHeight : -13;
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynW(fixed.lfFaceName, L"Courier New", LF_FACESIZE);
  g_fixedFont = CreateFontIndirectW(&fixed);

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"KestruneOperaStandIn";
  if (!RegisterClassExW(&wc)) return 1;

  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr, inst, nullptr);
  if (!hwnd) return 1;
  // The resolution is asked of an existing window, so it is created at 640 by 480 and then
  // resized: at 144 dpi it becomes 960 by 720.
  int w = Scale(hwnd, 640), h = Scale(hwnd, 480);
  SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Fill(FirstArgument());
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);

  MSG msg;
  // Ends on WM_QUIT, which gives 0, and on an error, which gives -1. Messages that
  // IsDialogMessageW has handled must not be dispatched again.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteObject(g_fixedFont);
  // A stock font belongs to the system, so only a font created here is deleted.
  if (g_uiFont != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(g_uiFont);
  return static_cast<int>(msg.wParam);
}
