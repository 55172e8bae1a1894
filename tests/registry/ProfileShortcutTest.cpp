// File > Create Desktop Shortcut: a registered profile's shortcut made again, as creation makes it.
#include <windows.h>

#include "Trash.h"
#include "app/MainWindowFixture.h"
#include "platform/Shortcut.h"

namespace kestrune::testing {
namespace {

// Drives the main window's File menu to make the desktop shortcut of a profile, then reads back
// the link file and the messages shown. SetUp lays out an install with two registered profiles,
// and each test calls Open after it, so the window finds those files in place. A test puts a name
// in the combo box, chooses the menu item, and looks at the link and at services.shown. The links
// lie on the desktop, so TearDown deletes them by name.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class ProfileShortcut : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // `dir` ends in a backslash and is joined to names as it stands, while the registry and the
    // shortcuts hold the folder without one: "C:\T\" gives "C:\T".
    browserDir = dir.substr(0, dir.size() - 1);
    Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + Narrow(browserDir) + "\r\n[User Prefs]\r\nTitle=Opera\r\n");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    for (const wchar_t* name : {L"Work", L"Old"}) CreateDirectoryW((dir + L"Profiles\\" + name).c_str(), nullptr);
    Write(L"Profiles\\Work\\Opera6.ini", "[User Prefs]\r\nTitle=Work\r\n");
    // Old has just the earlier edition's Opera.ini, so its shortcut must name that file and not
    // Opera6.ini.
    Write(L"Profiles\\Old\\Opera.ini", "[User Prefs]\r\nTitle=Old\r\n");
    // Work as creation enters it; Old as an earlier edition left it, without "Opera Path".
    Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=2\r\nNum1=Work\r\nNum2=Old\r\n[Work]\r\nOpera Path=" + Narrow(browserDir) +
                               "\r\nProfile Path=" + Narrow(dir) + "Profiles\\Work\r\n[Old]\r\nProfile Path=" + Narrow(dir) +
                               "Profiles\\Old\\\r\n");
    desktop = shell::DesktopFolder();
  }
  void TearDown() override {
    // "Opera" is included although no test expects that link, so a failed run leaves none behind.
    // Deleting a link that is not there simply fails.
    for (const wchar_t* name : {L"Work", L"Old", L"Opera"}) DeleteFileW(Link(name).c_str());
    MainWindowTest::TearDown();
  }
  std::wstring Link(const std::wstring& name) const { return desktop + L"\\" + name + L".lnk"; }
  bool Offered() {
    // The File menu as it drops down.
    HMENU file = GetSubMenu(GetMenu(win->hwnd()), 0);
    // Windows sends this message before a menu drops down. Sending it by hand lets the window set
    // the item's state for the name now in the box; otherwise the state read would be an old one.
    SendMessageW(win->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    // GetMenuState gives -1 for an item that does not exist. All its bits are set, MF_GRAYED among
    // them, so a missing item counts as not offered.
    return !(GetMenuState(file, static_cast<UINT>(win->Menu(L"Shortcut1").id), MF_BYCOMMAND) & MF_GRAYED);
  }

  std::wstring browserDir, desktop;
};

TEST_F(ProfileShortcut, MadeAgainForARegisteredProfile) {
  Open();
  EXPECT_EQ(win->Menu(L"Shortcut1").caption, L"Create Desktop &Shortcut");
  // One that starts the profile already is replaced without a question.
  shell::SaveShortcut(Link(L"Work"), {browserDir + L"\\Opera.exe", L"\"" + dir + L"Profiles\\Work\\Opera6.ini\"", L"C:\\elsewhere"});
  for (const wchar_t* name : {L"Work", L"Old"}) {
    SCOPED_TRACE(Narrow(name));
    win->ComboName().SetText(name);
    // Emptied for each name, so that the count of one below covers this round alone.
    services.shown.clear();
    EXPECT_TRUE(Offered());
    ChooseMenu(L"Shortcut1");
    const std::wstring settings = dir + L"Profiles\\" + name + (std::wstring(name) == L"Old" ? L"\\Opera.ini" : L"\\Opera6.ini");
    const shell::Shortcut made = shell::LoadShortcut(Link(name));
    EXPECT_EQ(made.target, browserDir + L"\\Opera.exe");
    EXPECT_EQ(made.arguments, L"\"" + settings + L"\"");
    // For Work this also proves that the link was made anew, since the one saved before the loop
    // had C:\elsewhere here.
    EXPECT_EQ(made.workingDir, browserDir);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, L"The desktop shortcut of the profile \"" + std::wstring(name) + L"\" has been made.");
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);
  }
}

// A shortcut of the name that starts something else, or cannot be read, may be the user's own: it
// is replaced only when they say Yes, and then goes to the recycle bin.
TEST_F(ProfileShortcut, AnotherShortcutOfTheNameIsReplacedOnlyWhenTheUserSaysSo) {
  const Trash trash;
  ASSERT_TRUE(trash.Available());
  struct Case {
    const char* what;
    bool unreadable;  // else one that starts another program
    int answer;
  };
  const Case cases[] = {
      {"another program, No", false, IDNO},
      {"another program, Yes", false, IDYES},
      {"not a shortcut, No", true, IDNO},
      {"not a shortcut, Yes", true, IDYES},
  };
  // A link of this name already in the trash would be found after a No and look like the user's
  // shortcut thrown away.
  trash.RemoveFile(Link(L"Work"));  // left by other tests of this HOME
  Open();
  win->ComboName().SetText(L"Work");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unreadable)
      testfiles::WriteBytes(Link(L"Work"), "not a shortcut\r\n");
    else
      shell::SaveShortcut(Link(L"Work"), {L"C:\\windows\\notepad.exe", L"notes.txt", L"C:\\windows"});
    // Kept byte for byte, to show after a No that the link is untouched and after a Yes that the
    // very same file went to the trash.
    const std::string before = testfiles::ReadBytes(Link(L"Work"));
    services.shown.clear();
    // The answer must be in place before the menu is chosen, because the question comes up during
    // that call.
    services.answers = {c.answer};
    ChooseMenu(L"Shortcut1");
    ASSERT_FALSE(services.shown.empty());
    EXPECT_EQ(services.shown[0].text, L"There is a desktop shortcut \"Work\" already, and it does not start this "
                                      L"profile. Send it to the Recycle-Bin and make the profile's shortcut in its place?");
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);
    EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::YesNoDefaultNo);
    const auto trashed = trash.Find(Link(L"Work"));
    if (c.answer == IDNO) {
      EXPECT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(testfiles::ReadBytes(Link(L"Work")), before) << "the user's shortcut changed";
      EXPECT_FALSE(trashed.has_value());
    } else {
      ASSERT_TRUE(trashed.has_value()) << "the old shortcut is not in the trash";
      // The last character of what Find returns is not part of the file's path and is cut off
      // before reading.
      const std::wstring file = trashed->substr(0, trashed->size() - 1);
      EXPECT_EQ(testfiles::ReadBytes(file), before);
      // Clears the trash for the next case: the No that follows a Yes expects to find nothing
      // there.
      trash.RemoveFile(Link(L"Work"));
      const shell::Shortcut made = shell::LoadShortcut(Link(L"Work"));
      EXPECT_EQ(made.target, browserDir + L"\\Opera.exe");
      EXPECT_EQ(made.arguments, L"\"" + dir + L"Profiles\\Work\\Opera6.ini\"");
      // The question comes first and the notice second; after a No there is just the question.
      ASSERT_EQ(services.shown.size(), 2u);
      EXPECT_EQ(services.shown[1].text, L"The desktop shortcut of the profile \"Work\" has been made.");
    }
  }
}

TEST_F(ProfileShortcut, NotOfferedForTheDefaultInstallOrAnUnregisteredName) {
  Open();
  // The default install, an empty name, a registered name in other letter case, and a name that is
  // in no registry entry. "work" shows that names are compared exactly.
  for (const wchar_t* name : {L"Opera", L"", L"work", L"Typed"}) {
    SCOPED_TRACE(Narrow(name));
    win->ComboName().SetText(name);
    services.shown.clear();
    EXPECT_FALSE(Offered());
    // Chosen although it is not offered, to show that the command itself does nothing for such a
    // name.
    ChooseMenu(L"Shortcut1");
    EXPECT_TRUE(services.shown.empty());
    EXPECT_EQ(GetFileAttributesW(Link(name).c_str()), INVALID_FILE_ATTRIBUTES);
  }
  // The same window offers the item again once a registered name is back, so the earlier refusals
  // came from the names.
  win->ComboName().SetText(L"Work");
  EXPECT_TRUE(Offered());
}

}  // namespace
}  // namespace kestrune::testing
