#include "platform/VirtualStore.h"

#include <windows.h>

#include "platform/InstallAccess.h"

namespace kestrune::files {

namespace {

struct Store {
  std::wstring installDir, localAppData;
  bool any = false;  // the install has a VirtualStore folder
};

Store& State() {
  static Store store;
  return store;
}

bool Present(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void SetVirtualStore(const std::wstring& installDir, const std::wstring& localAppData) {
  Store& s = State();
  s.installDir = installDir;
  s.localAppData = localAppData;
  const std::wstring root = access::VirtualStorePath(localAppData, installDir);
  s.any = !installDir.empty() && !root.empty() && Present(root);
}

std::wstring AsTheBrowserSees(const std::wstring& path) {
  const Store& s = State();
  if (!s.any) return path;
  return access::BrowserPathOf(path, s.installDir, s.localAppData, IsFile);
}

std::wstring BrowserCopy(const std::wstring& path) {
  const Store& s = State();
  if (!s.any) return {};
  return access::BrowserCopyOf(path, s.installDir, s.localAppData, Present);
}

std::wstring BrowserCopyPlace(const std::wstring& path) {
  const Store& s = State();
  if (!s.any) return {};
  return access::BrowserCopyOf(path, s.installDir, s.localAppData, [](const std::wstring&) { return true; });
}

}  // namespace kestrune::files
