// Where a profile lives: below the browser folder as creation makes it, below the install folder
// as the tabs and the update dialog look, each spelt as its caller shows or writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "registry/ProfilePlace.h"

using namespace kestrune::registry;

namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

TEST(ProfilePlace, EachPathAsItsCallerSpellsIt) {
  const std::wstring install = L"C:\\Program Files\\Opera\\";
  const std::wstring browser = L"D:\\Opera";
  const Place created = BelowBrowserFolder(browser, L"Work");
  const Place upgraded = BelowInstallFolder(install, L"Work");
  const Place tabs = AsTheTabsSeeIt(install, L"Work");
  const struct {
    const char* what;
    std::wstring got;
    const wchar_t* expected;
  } cases[] = {
      {"the recorded browser folder", BrowserFolderOr(browser, install), L"D:\\Opera"},
      {"none recorded: the install folder without its backslash", BrowserFolderOr(L"", install),
       L"C:\\Program Files\\Opera"},
      {"no install folder either", BrowserFolderOr(L"", L""), L""},
      {"the profiles below the browser folder", ProfilesFolder(browser), L"D:\\Opera\\Profiles"},
      {"a profile below the browser folder", created.folder, L"D:\\Opera\\Profiles\\Work"},
      {"its button list", ButtonList(created), L"D:\\Opera\\Profiles\\Work\\button.dat"},
      {"the profiles below the install folder", InstallProfilesFolder(install), L"C:\\Program Files\\Opera\\Profiles\\"},
      {"a profile below the install folder", upgraded.folder, L"C:\\Program Files\\Opera\\Profiles\\Work"},
      {"the file the upgrade completes", EarlierSettingsFile(upgraded), L"C:\\Program Files\\Opera\\Profiles\\Work\\Opera.ini"},
      {"the tabs' folder, with forward slashes", tabs.folder, L"C:\\Program Files\\Opera\\Profiles/Work"},
      {"the tabs' button list", ButtonList(tabs), L"C:\\Program Files\\Opera\\Profiles/Work/button.dat"},
      {"a folder the registry records", ButtonList(AtFolder(L"E:\\Mine")), L"E:\\Mine\\button.dat"},
      {"its own button file's name", OwnButtonFile(L"Work"), L"Work_buttons.ini"},
      {"its own button file", OwnButtonFileIn(L"D:\\Buttons", L"Work"), L"D:\\Buttons\\Work_buttons.ini"},
      {"both settings files", BothSettingsFiles(created)[0] + L"|" + BothSettingsFiles(created)[1],
       L"D:\\Opera\\Profiles\\Work\\Opera6.ini|D:\\Opera\\Profiles\\Work\\Opera.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected) << Narrow(c.got);
  }
}

// The settings file: Opera6.ini, else an earlier edition's Opera.ini. The registry's rule keeps
// Opera6.ini when neither is there (the file creation would write); the tabs' rule names Opera.ini.
TEST(ProfilePlace, SettingsFileOfThisEditionElseTheEarlier) {
  const struct {
    std::vector<std::wstring> existing;
    const wchar_t* registry;
    const wchar_t* tabs;
  } cases[] = {
      {{L"D:\\P\\Opera6.ini", L"D:\\P\\Opera.ini"}, L"D:\\P\\Opera6.ini", L"D:\\P/Opera6.ini"},
      {{L"D:\\P\\Opera6.ini"}, L"D:\\P\\Opera6.ini", L"D:\\P/Opera6.ini"},
      {{L"D:\\P\\Opera.ini"}, L"D:\\P\\Opera.ini", L"D:\\P/Opera.ini"},
      {{}, L"D:\\P\\Opera6.ini", L"D:\\P/Opera.ini"},
  };
  for (const auto& c : cases) {
    auto exists = [&](const std::wstring& p) {
      // The tabs' spelling names the same files.
      std::wstring back = p;
      std::replace(back.begin(), back.end(), L'/', L'\\');
      return std::find(c.existing.begin(), c.existing.end(), back) != c.existing.end();
    };
    SCOPED_TRACE(c.existing.size());
    EXPECT_EQ(SettingsFileIn(AtFolder(L"D:\\P"), exists), c.registry);
    EXPECT_EQ(SettingsFileOrEarlier(Place{L"D:\\P", L'/'}, exists), c.tabs);
  }
}

}  // namespace
