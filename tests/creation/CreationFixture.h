/*
 * Lays a browser install into the test's folder, lets a test create profiles through the window,
 * and reads back the files, settings and desktop links that result. SetUp notes the links already
 * on the desktop before any test creates one, and TearDown deletes only those added since.
 * Placeholders in the stored files are replaced by the folder in use, both when the install is
 * laid and when expected text is read. Snapshots map relative paths to bytes, so two of them can
 * be compared directly.
 */
#pragma once
// A main window over a browser install laid out from tests/fixtures/creation/install, with the
// desktop's shortcuts cleaned up after each test.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>

#include "app/MainWindowFixture.h"
#include "platform/Shortcut.h"

namespace kestrune::testing {

inline std::wstring Widen(const std::string& s) {
  std::wstring w;
  // Read as unsigned, so that byte 0xE9 becomes U+00E9 and is not sign-extended.
  for (unsigned char c : s) w.push_back(c);
  return w;
}
inline std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return s;
}
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, as it would match at each position.
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// Every file below `dir`, by path relative to it, with its bytes.
inline void Snapshot(const std::wstring& dir, const std::wstring& rel, std::map<std::wstring, std::string>& out) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + rel + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    // Folders are entered but get no entry of their own, so an empty folder does not show in a
    // snapshot.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      Snapshot(dir, rel + name + L"\\", out);
    else
      out[rel + name] = testfiles::ReadBytes(dir + rel + name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

class CreationTest : public MainWindowTest {
 public:
  void SetUp() override {
    // The base comes first because Lay writes below `dir`, and `desktop` is set before Links
    // searches it.
    MainWindowTest::SetUp();
    desktop = shell::DesktopFolder() + L"\\";
    linksBefore = Links();
    Lay(L"");
  }
  void TearDown() override {
    for (const std::wstring& link : Links())
      if (!linksBefore.count(link)) DeleteFileW((desktop + link).c_str());
    MainWindowTest::TearDown();
  }

  // The browser folder as the settings files name it: the install folder without its backslash.
  std::wstring Browser() const { return dir.substr(0, dir.size() - 1); }
  std::string BrowserA() const { return Narrow(Browser()); }

  // Copies the fixture's files below `rel` into the install, naming the install where they say %BROWSER%.
  void Lay(const std::wstring& rel) {
    const std::wstring from = std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\tests\\fixtures\\creation\\install\\" + rel;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"*").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Fails without harm when the folder exists, so Lay can be repeated to restore changed or
        // deleted files. Files that were added stay.
        CreateDirectoryW((dir + rel + name).c_str(), nullptr);
        Lay(rel + name + L"\\");
      } else {
        testfiles::WriteBytes(dir + rel + name, Replace(testfiles::ReadBytes(from + name), "%BROWSER%", BrowserA()));
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }

  std::string Expected(const char* fixture, const std::string& date) const {
    const std::string text = testfiles::ReadBytes(std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\tests\\fixtures\\creation\\" + Widen(fixture));
    return Replace(Replace(text, "%BROWSER%", BrowserA()), "%DATE%", date);
  }

  std::set<std::wstring> Links() const {
    std::set<std::wstring> links;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((desktop + L"*.lnk").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return links;
    do links.insert(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return links;
  }

  std::map<std::wstring, std::string> AllFiles() const {
    std::map<std::wstring, std::string> files;
    Snapshot(dir, L"", files);
    return files;
  }

  // Types the name and presses Apply (or OK).
  void Create(const std::wstring& name, const wchar_t* button = L"btnApply") {
    win->ComboName().SetText(name);
    Click(button);
  }
  bool Checked(const wchar_t* name) const { return win->Get<ui::CheckBox>(name).Checked(); }

  std::wstring Profile(const std::wstring& name) const { return dir + L"Profiles\\" + name + L"\\"; }
  std::wstring Key(const std::wstring& file, const wchar_t* section, const wchar_t* key) const {
    // The default tells a key that is not there from one with an empty value.
    return IniFile(file).ReadString(section, key, L"<absent>");
  }

  std::wstring desktop;
  std::set<std::wstring> linksBefore;
};

}  // namespace kestrune::testing
