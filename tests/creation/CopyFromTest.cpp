// A new profile copied from another one (Copy From): the user's own settings and data come from
// that profile, what describes the browser's install from the default install.
#include "CreationFixture.h"

namespace kestrune::testing {
namespace {

// Creates profiles through the window with another profile chosen as the source, then reads the
// files made to see which values came from that profile and which from the default install.
// MakeHome builds the source: it creates Home and then writes distinct values straight into Home's
// files, so that a value found later shows where it came from. The tests open the window, run
// MakeHome, pick Home with Choose, set their options and call Create. MakeHome must run while the
// default install is still chosen and before any message has been shown, because it expects
// exactly one.
class CopyFromTest : public CreationTest {
 protected:
  // Looks the control up through `win` on each call, so it needs an open window.
  ui::ComboBox& CopyFrom() const { return win->Get<ui::ComboBox>(L"ComboCopyFrom"); }
  // Selects by the exact text of an item. A name that is not listed selects nothing, which the
  // check at the end then reports.
  void Choose(const std::wstring& name) {
    const std::vector<std::wstring> items = CopyFrom().Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) CopyFrom().SetItemIndex(static_cast<int>(i));
    ASSERT_EQ(CopyFrom().Text(), name);
  }
  // Home, made from the default install, then given settings and files of its own.
  void MakeHome() {
    Create(L"Home");
    // This counts the messages shown so far, so the list has to be empty when MakeHome is called.
    ASSERT_EQ(services.shown.size(), 1u);
    ASSERT_EQ(services.shown[0].kind, ui::MsgKind::Information);
    // Cleared so that the tests can expect exactly one message from their own creation.
    services.shown.clear();
    const std::wstring home = Profile(L"Home");
    IniFile ini(home + L"Opera6.ini");
    ini.WriteString(L"USER PREFS", L"HOME URL", L"http://home.example/");
    ini.WriteString(L"Adv User Prefs", L"Http Accept Language", L"de");
    ini.WriteString(L"USER PREFS", L"Directory Image", L"C:\\Home\\dir.gif");  // an install file: not taken
    ini.WriteString(L"USER PREFS", L"Background Image", L"C:\\Home\\bg.gif");
    testfiles::WriteBytes(home + L"Home.adr", "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=Home's page\r\n");
    testfiles::WriteBytes(home + L"im.ini", "[Accounts]\r\nHome=1\r\n");
    // The button file lives in the install's shared Buttons folder under the profile's name, not
    // in the profile folder, so it is written relative to the install.
    Write(L"Buttons\\Home_buttons.ini", "[Main Button Bar]\r\nButton 0=0;1;10001;7\r\n");
  }
};

TEST_F(CopyFromTest, ANewProfileTakesAnotherOnesOwnDataAndTheInstallsFiles) {
  Open();
  EXPECT_EQ(CopyFrom().Items(), std::vector<std::wstring>{L"Opera"});
  EXPECT_EQ(CopyFrom().Text(), L"Opera");
  EXPECT_EQ((*win)[L"lblCopyFrom"].Caption(), L"C&opy From");
  MakeHome();
  // The new profile is added after Opera here, while the selector on the first tab lists a new
  // profile before Opera.
  EXPECT_EQ(CopyFrom().Items(), (std::vector<std::wstring>{L"Opera", L"Home"}));
  EXPECT_EQ(CopyFrom().Text(), L"Opera") << "the default install stays chosen";

  Choose(L"Home");
  // Instant messaging settings are copied only on request; without this check mark Work would get
  // no im.ini to compare.
  win->Get<ui::CheckBox>(L"ChkIM").SetChecked(true);
  Create(L"Work");
  ASSERT_EQ(services.shown.size(), 1u);
  ASSERT_EQ(services.shown[0].kind, ui::MsgKind::Information) << Narrow(services.shown[0].text);
  const std::wstring work = Profile(L"Work"), settings = work + L"Opera6.ini";
  // The user's own.
  EXPECT_EQ(Key(settings, L"USER PREFS", L"HOME URL"), L"http://home.example/");
  EXPECT_EQ(Key(settings, L"Adv User Prefs", L"Http Accept Language"), L"de");
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Background Image"), L"C:\\Home\\bg.gif");
  EXPECT_EQ(Read(L"Profiles\\Work\\Work.adr"), "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=Home's page\r\n");
  EXPECT_EQ(Read(L"Profiles\\Work\\im.ini"), "[Accounts]\r\nHome=1\r\n");
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), "[Main Button Bar]\r\nButton 0=0;1;10001;7\r\n");
  // Home's button list, with Work's own button file added.
  const std::string homeList = Read(L"Profiles\\Home\\button.dat");
  const std::string workList = Read(L"Profiles\\Work\\button.dat");
  EXPECT_NE(workList.find(BrowserA() + "\\Buttons\\Home_buttons.ini\r\n"), std::string::npos) << workList;
  EXPECT_NE(workList.find(BrowserA() + "\\Buttons\\Work_buttons.ini\r\n"), std::string::npos) << workList;
  // The list begins with a line holding the number of button files, and stoi stops at the line
  // end, so this compares the two counts. Home's list, made from the default install's, counts 5,
  // so Work's must count 6: Home's entries plus Work_buttons.ini.
  EXPECT_EQ(std::stoi(workList), std::stoi(homeList) + 1);
  // The install's.
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Directory Image"), Browser() + L"\\Images\\dir.gif");
  EXPECT_EQ(Key(settings, L"INSTALL", L"MAINDIR"), Browser());
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Button Directory"), Browser() + L"\\Buttons");
  // This key names the new profile's own folder, unlike MAINDIR above, which names the browser's.
  EXPECT_EQ(Key(settings, L"USER PREFS", L"OPERA DIRECTORY"), Browser() + L"\\Profiles\\Work");
  EXPECT_EQ(CopyFrom().Text(), L"Home") << "the choice stays while it is listed";
  EXPECT_EQ(CopyFrom().Items(), (std::vector<std::wstring>{L"Opera", L"Home", L"Work"}));
}

TEST_F(CopyFromTest, UseSameSharesTheChosenProfilesFiles) {
  Open();
  MakeHome();
  Choose(L"Home");
  // SendMessageW returns after the button has handled the click, so the option is set before
  // Create reads it.
  SendMessageW((*win)[L"RdUseSame"].hwnd(), BM_CLICK, 0, 0);
  SendMessageW((*win)[L"RdShareContacts"].hwnd(), BM_CLICK, 0, 0);
  SendMessageW((*win)[L"RdShareMail"].hwnd(), BM_CLICK, 0, 0);
  // Without a button file of its own the new profile uses the source's set, which is why Button
  // Set is expected to be Home_buttons.ini and not standard.ini.
  win->Get<ui::CheckBox>(L"chkNewBut").SetChecked(false);
  Create(L"Trip");
  ASSERT_EQ(services.shown.size(), 1u);
  const std::wstring settings = Profile(L"Trip") + L"Opera6.ini", home = Profile(L"Home");
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Hot List File Ver2"), home + L"Home.adr");
  EXPECT_EQ(Key(settings, L"MailBox", L"AddressFile"), home + L"Contacts.adr");
  EXPECT_EQ(Key(settings, L"Mail", L"Mail Root Directory"), home + L"Mail");
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Button Set"), L"Home_buttons.ini");
  // Sharing means that the key points into Home's folder and that no bookmark file is made in the
  // new one.
  EXPECT_EQ(GetFileAttributesW((Profile(L"Trip") + L"Trip.adr").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(CopyFromTest, CopyAllStartsFromTheChosenProfilesWholeFile) {
  Open();
  MakeHome();
  // This section is written to Home alone and is not among the settings the program sets itself.
  // Finding it in the new profile shows that the whole file was copied and not a chosen set of
  // keys.
  IniFile(Profile(L"Home") + L"Opera6.ini").WriteString(L"Home Only", L"Kept", L"yes");
  Choose(L"Home");
  SendMessageW((*win)[L"RdCopyAll"].hwnd(), BM_CLICK, 0, 0);
  Create(L"All");
  ASSERT_EQ(services.shown.size(), 1u);
  ASSERT_EQ(services.shown[0].kind, ui::MsgKind::Information) << Narrow(services.shown[0].text);
  const std::wstring settings = Profile(L"All") + L"Opera6.ini";
  EXPECT_EQ(Key(settings, L"Home Only", L"Kept"), L"yes");
  EXPECT_EQ(Key(settings, L"USER PREFS", L"HOME URL"), L"http://home.example/");
  // MakeHome set this key to C:\Home\dir.gif, so the install's path here proves that the install's
  // values are written after the copy.
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Directory Image"), Browser() + L"\\Images\\dir.gif") << "written over by the install's";
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Title"), L"Opera - All");
}

// What the whole file keeps of the profile's own folder follows into the new one: the files named
// are copied, folders start empty; what the choices made shared stays shared.
TEST_F(CopyFromTest, CopyAllTakesTheProfilesOwnFilesAlong) {
  Open();
  MakeHome();
  const std::wstring home = Profile(L"Home");
  CreateDirectoryW((home + L"Downloads").c_str(), nullptr);
  testfiles::WriteBytes(home + L"Downloads\\big.zip", "zip");
  // The length is given because the text holds a zero byte: 7 bytes, the zero and 5 more make 13.
  // Without it the string would end after "visited", and the test could not tell a byte copy from
  // one that stops at the zero.
  testfiles::WriteBytes(home + L"vlink4.dat", std::string("visited\0links", 13));
  IniFile ini(home + L"Opera6.ini");
  // The value ends in a backslash, which the new profile's value has to keep.
  ini.WriteString(L"USER PREFS", L"Download Directory", home + L"Downloads\\");
  ini.WriteString(L"USER PREFS", L"Visited Links File", home + L"vlink4.dat");
  // A path into Home's folder for which no file exists. There is nothing to copy, yet the path
  // must still be moved to the new folder.
  ini.WriteString(L"User Prefs", L"Missing File", home + L"gone.txt");
  Choose(L"Home");
  SendMessageW((*win)[L"RdCopyAll"].hwnd(), BM_CLICK, 0, 0);
  // Chosen together with Copy All so that one path into Home's folder, the bookmarks, must not be
  // moved along with the others.
  SendMessageW((*win)[L"RdUseSame"].hwnd(), BM_CLICK, 0, 0);
  Create(L"All");
  ASSERT_EQ(services.shown.size(), 1u);
  ASSERT_EQ(services.shown[0].kind, ui::MsgKind::Information) << Narrow(services.shown[0].text);
  const std::wstring all = Profile(L"All"), settings = all + L"Opera6.ini";
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Download Directory"), all + L"Downloads\\");
  EXPECT_NE(GetFileAttributesW((all + L"Downloads").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesW((all + L"Downloads\\big.zip").c_str()), INVALID_FILE_ATTRIBUTES) << "a folder starts empty";
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Visited Links File"), all + L"vlink4.dat");
  EXPECT_EQ(Read(L"Profiles\\All\\vlink4.dat"), std::string("visited\0links", 13));
  EXPECT_EQ(Key(settings, L"User Prefs", L"Missing File"), all + L"gone.txt");
  // Chosen to be shared.
  EXPECT_EQ(Key(settings, L"USER PREFS", L"Hot List File Ver2"), home + L"Home.adr");
  // Nothing of Home's own changed.
  EXPECT_EQ(Read(L"Profiles\\Home\\vlink4.dat"), std::string("visited\0links", 13));
  EXPECT_EQ(Key(home + L"Opera6.ini", L"USER PREFS", L"Download Directory"), home + L"Downloads\\");
}

}  // namespace
}  // namespace kestrune::testing
