#pragma once
// Pictures of windows for docs/screenshots: when KESTRUNE_SCREENSHOTS names a folder, the screen
// around a window is saved there as <name>.bmp (scripts/screenshots.sh turns them into PNGs).
// Without it nothing happens.
#include <windows.h>

#include <string>
#include <vector>

namespace kestrune::testing {

inline void SaveScreenshot(HWND window, const std::wstring& name) {
  wchar_t folder[1024] = {};
  if (!GetEnvironmentVariableW(L"KESTRUNE_SCREENSHOTS", folder, 1024) || !window) return;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  // What a window painted reaches the screen while its thread handles messages.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 500;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(20);
  }
  RECT r;
  GetWindowRect(window, &r);
  const int margin = 12;
  // Clamped at the screen's origin: a left edge of 100 becomes 88, one of 5 becomes 0.
  r.left = r.left > margin ? r.left - margin : 0;
  r.top = r.top > margin ? r.top - margin : 0;
  r.right += margin;
  r.bottom += margin;
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  // The source is the screen, so whatever covers the window is in the picture too.
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  // GetDIBits needs the bitmap selected into no device context.
  SelectObject(mem, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Bitmap rows are padded to four bytes: 101 pixels take 303 bytes, so the stride is 304.
  const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  std::vector<char> pixels(stride * static_cast<DWORD>(h));
  GetDIBits(mem, bmp, 0, static_cast<UINT>(h), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  HANDLE out = CreateFileW((std::wstring(folder) + L"\\" + name + L".bmp").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
  // A folder that does not exist ends here, without failing the test.
  if (out == INVALID_HANDLE_VALUE) return;
  DWORD done;
  WriteFile(out, &file, sizeof file, &done, nullptr);
  WriteFile(out, &info, sizeof info, &done, nullptr);
  WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &done, nullptr);
  CloseHandle(out);
}

// What the screen shows of a window once the messages waiting are handled (nothing is drawn
// again for it): its client area, or with `frame` the whole window, title bar included. Pixels as
// 0x00BBGGRR, top row first.
struct Capture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  bool operator==(const Capture& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

inline Capture CaptureWindow(HWND window, bool frame = false) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 300;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(20);
  }
  RECT r;
  if (frame) {
    GetWindowRect(window, &r);
  } else {
    GetClientRect(window, &r);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  }
  Capture c;
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, c.width, c.height);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = c.width;
  info.biHeight = -c.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::vector<DWORD> bgrx(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
  GetDIBits(mem, bmp, 0, static_cast<UINT>(c.height), bgrx.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  c.pixels.reserve(bgrx.size());
  for (DWORD p : bgrx) c.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  return c;
}

}  // namespace kestrune::testing
