// Deleting a profile from the main window, through the shell's real move to the recycle bin.
#include <windows.h>

#include <cstdio>

#include "ShellConfirmation.h"
#include "app/MainWindowFixture.h"

namespace kestrune::testing {
namespace {

class DeletionTest : public MainWindowTest {};

TEST_F(DeletionTest, Probe) {
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  CreateDirectoryW((dir + L"Profiles\\Work").c_str(), nullptr);
  Write(L"Profiles\\Work\\Opera6.ini", "[User Prefs]\r\nx=1\r\n");
  Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n[Work]\r\nProfile Path=" +
                             std::string(dir.begin(), dir.end()) + "Profiles\\Work\r\n");
  TfrmProfile& w = Open();
  w.ComboName().SetText(L"Work");
  {
    ShellConfirmation yes(IDYES);
    Click(L"btnDelete");
    printf("seen %d owned %d title %ls\n", yes.Seen(), yes.Owned(), yes.Title().c_str());
    for (auto& t : yes.Texts()) printf("  text: %ls\n", t.c_str());
  }
  for (auto& s : services.shown) printf("shown: %ls\n", s.text.c_str());
  wchar_t home[512];
  GetEnvironmentVariableW(L"HOME", home, 512);
  printf("HOME %ls\n", home);
}

}  // namespace
}  // namespace kestrune::testing
