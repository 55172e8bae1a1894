#pragma once
// The desktop's trash that Wine's recycle bin uses (XDG_DATA_HOME/Trash, inside the test's own
// HOME), read as a user restoring a folder would: its info files name where each entry came from.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "TestFiles.h"

namespace kestrune::testing {

// Every file and folder below `dir` (ending in a backslash), by relative path; folders as "<dir>".
inline std::map<std::wstring, std::string> Tree(const std::wstring& dir, const std::wstring& prefix = L"") {
  std::map<std::wstring, std::string> tree;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return tree;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      tree[prefix + name] = "<dir>";
      for (auto& entry : Tree(dir + name + L"\\", prefix + name + L"\\")) tree.insert(entry);
    } else {
      tree[prefix + name] = testfiles::ReadBytes(dir + name);
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return tree;
}

// The path of a Windows file or folder on the host, as Wine's trash records it.
inline std::string UnixPath(const std::wstring& windowsPath) {
  using Fn = char*(CDECL*)(const wchar_t*);
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (!fn) return {};
  std::wstring path = windowsPath;
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  char* unix = fn(path.c_str());
  if (!unix) return {};
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

class Trash {
 public:
  // Makes sure the trash's parent folder exists, as it does on a desktop, so that Wine offers it.
  // Wine's rule: XDG_DATA_HOME when it is a full path, else HOME/.local/share (HOME reaches
  // Windows programs as WINEHOMEDIR, \??\ followed by a drive path or by unix/ and a host path).
  Trash() {
    auto host = [](const std::wstring& unix) {
      std::wstring path = L"Z:";
      for (wchar_t c : unix) path += c == L'/' ? L'\\' : c;
      return path;
    };
    wchar_t data[1024] = {};
    std::wstring path;
    if (GetEnvironmentVariableW(L"XDG_DATA_HOME", data, 1024) && data[0] == L'/') {
      path = host(data);
    } else if (GetEnvironmentVariableW(L"WINEHOMEDIR", data, 1024) && wcsncmp(data, L"\\??\\", 4) == 0) {
      const std::wstring rest = data + 4;
      path = (rest.rfind(L"unix/", 0) == 0 ? host(rest.substr(4)) : rest) + L"\\.local\\share";
    } else {
      return;
    }
    SHCreateDir(path);
    dir_ = path + L"\\Trash\\";
  }
  bool Available() const { return !dir_.empty(); }

  // The folder the trash holds for `original` (a Windows path), or nothing.
  std::optional<std::wstring> Find(const std::wstring& original) const {
    const std::string unixPath = UnixPath(original);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir_ + L"info\\*.trashinfo").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::wstring> found;
    do {
      const std::wstring info = fd.cFileName;
      const std::string text = testfiles::ReadBytes(dir_ + L"info\\" + info);
      const size_t at = text.find("\nPath=");
      if (at == std::string::npos) continue;
      const std::string path = Decode(text.substr(at + 6, text.find('\n', at + 6) - at - 6));
      if (path == unixPath) found = dir_ + L"files\\" + info.substr(0, info.size() - 10) + L"\\";
    } while (!found && FindNextFileW(h, &fd));
    FindClose(h);
    return found;
  }

  // Empties the entry of a file `original` again.
  void RemoveFile(const std::wstring& original) const {
    while (auto entry = Find(original)) {
      const std::wstring file = entry->substr(0, entry->size() - 1);
      const std::wstring name = file.substr(dir_.size() + 6);
      DeleteFileW(file.c_str());
      DeleteFileW((dir_ + L"info\\" + name + L".trashinfo").c_str());
    }
  }

  // Empties the entry of `original` again, so that runs do not pile up.
  void Remove(const std::wstring& original) const {
    while (auto entry = Find(original)) {
      const std::wstring name = entry->substr(dir_.size() + 6, entry->size() - dir_.size() - 7);
      testfiles::RemoveFolder(*entry);
      DeleteFileW((dir_ + L"info\\" + name + L".trashinfo").c_str());
    }
  }

 private:
  static void SHCreateDir(const std::wstring& path) {
    for (size_t i = 3; i <= path.size(); ++i)
      if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  }
  static std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else if (s[i] != '\r') {
        out += s[i];
      }
    }
    return out;
  }

  std::wstring dir_;
};

}  // namespace kestrune::testing
