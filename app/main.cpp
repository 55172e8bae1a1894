// Placeholder entry until the main window exists.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr, L"Kestrune", L"Kestrune", MB_OK);
  return 0;
}
