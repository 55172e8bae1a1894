// Renaming a profile from the first tab: the dialog, the name check, everything that follows the
// new name, and a rename that fails at any step put back whole.
#include <windows.h>

#include <map>

#include "Immutable.h"
#include "RenameDialog.h"
#include "app/MainWindowFixture.h"
#include "ini/IniFile.h"
#include "platform/Files.h"
#include "platform/Shortcut.h"
#include "registry/ProfileFiles.h"

namespace kestrune::testing {
namespace {

// Lossy on purpose of plain test output: characters from 0x80 up become question marks. Paths put
// into the fixture's files through it are therefore right only while the install folder's path is
// ASCII.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

// Lays out an install with two profiles, Home and Home2, on the disk and drives renames through
// the real window and its dialog. The tests compare the files and messages afterwards, so a change
// to the layout in SetUp reaches nearly all their expected texts.
class RenameTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Must run first: the paths below are built from `dir`, which the base class provides.
    MainWindowTest::SetUp();
    // `dir` ends in a backslash so that names can be appended directly; the settings files and
    // shortcuts hold the folder without it.
    browserDir = dir.substr(0, dir.size() - 1);
    const std::string b = Narrow(browserDir), lower = Narrow(LowerCase(browserDir));
    Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + b + "\r\n[User Prefs]\r\nTitle=Opera\r\nButton Directory=" + b +
                             "\\Buttons\r\nButton Set=standard.ini\r\n");
    CreateDirectoryW((dir + L"Buttons").c_str(), nullptr);
    Write(L"Buttons\\standard.ini", "[Main Button Bar]\r\nButton 0=1;0;10000;3\r\n");
    Write(L"Buttons\\Home_buttons.ini", "[Main Button Bar]\r\nButton 0=0;1;10001;2\r\n");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    for (const wchar_t* name : {L"Home", L"Home2"}) CreateDirectoryW((dir + L"Profiles\\" + name).c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles\\Home\\Mail").c_str(), nullptr);
    // Home's settings mix cases that must follow the rename with ones that must not: a path in
    // other letter case, keys in capitals, a cache folder inside Home2 and a button folder outside
    // the profile.
    Write(L"Profiles\\Home\\Opera6.ini",
          "[User Prefs]\r\nOPERA DIRECTORY=" + b + "\\Profiles\\Home\r\nHot List File Ver2=" + b +
              "\\Profiles\\Home\\Home.adr\r\nWindows Storage File=" + lower + "\\profiles\\HOME\\Home.win\r\n"
              "CACHE DIRECTORY4=" + b + "\\Profiles\\Home2\\Cache4\r\nButton Directory=" + b +
              "\\Buttons\r\nButton Set=Home_buttons.ini\r\nTitle=Opera - Home\r\n[Mail]\r\nMail Root Directory=" + b +
              "\\Profiles\\Home\\Mail\r\n");
    Write(L"Profiles\\Home\\Home.adr", "Opera Hotlist version 2.0\r\n");
    // The length is given because the text holds a zero byte: without it the string would end
    // after two bytes instead of six.
    Write(L"Profiles\\Home\\Home.win", std::string("\x01\x02\0win", 6));
    Write(L"Profiles\\Home\\Mail\\inbox.mbs", "From: a\r\n");
    Write(L"Profiles\\Home\\button.dat", "2\r\n" + b + "\\Buttons\\standard.ini\r\n" + b + "\\Buttons\\Home_buttons.ini\r\n");
    // Home2 shares Home's mail.
    Write(L"Profiles\\Home2\\Opera6.ini", "[User Prefs]\r\nOPERA DIRECTORY=" + b + "\\Profiles\\Home2\r\n[Mail]\r\nMail Root Directory=" +
                                             b + "\\Profiles\\Home\\Mail\r\n");
    // Home is listed second and its section stands between two others, so an entry that was
    // removed and added again at the end would show up as a difference.
    Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=2\r\nNum1=Home2\r\nNum2=Home\r\n[Home2]\r\nOpera Path=" +
                               b + "\r\nProfile Path=" + b + "\\Profiles\\Home2\r\n[Home]\r\nOpera Path=" + b +
                               "\r\nProfile Path=" + b + "\\Profiles\\Home\r\n[Control]\r\nFont=Tahoma\r\n");
    desktop = shell::DesktopFolder();
    // The shortcut lies on the desktop, outside the install folder, so TearDown has to delete it
    // by name.
    shell::SaveShortcut(Link(L"Home"), registry::ShortcutFor(browserDir, dir + L"Profiles\\Home\\Opera6.ini"));
  }
  void TearDown() override {
    // Turns off a failure that a test armed and did not clear because it ended early; otherwise it
    // could strike the cleanup or the next test.
    files::testing::FailOperation(0);
    for (const wchar_t* name : {L"Home", L"Work", L"Home2"}) DeleteFileW(Link(name).c_str());
    MainWindowTest::TearDown();
  }

  // Changes ASCII letters only, by the distance of 32 between the cases: A is 65, a is 97.
  static std::wstring LowerCase(std::wstring s) {
    for (wchar_t& c : s)
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    return s;
  }
  std::wstring Link(const std::wstring& name) const { return desktop + L"\\" + name + L".lnk"; }

  // Every file below the install folder and the desktop's shortcuts, by path.
  std::map<std::wstring, std::string> Snapshot() const {
    // The map holds contents as well as paths, so comparing two snapshots finds files added,
    // removed or altered. Folders are entered under a path that ends in a backslash, which makes
    // even an empty one count.
    std::map<std::wstring, std::string> files;
    testfiles::CollectFiles(dir, files);
    for (const wchar_t* name : {L"Home", L"Work"})
      if (GetFileAttributesW(Link(name).c_str()) != INVALID_FILE_ATTRIBUTES) files[Link(name)] = testfiles::ReadBytes(Link(name));
    return files;
  }

  // Presses Rename with `name` selected and answers the dialog with `typed` and `button`.
  RenameAnswer Rename(const std::wstring& name, const std::wstring& typed, const wchar_t* button = L"OK") {
    win->ComboName().SetText(name);
    // Emptied for each rename, so that the tests can count the messages of this one alone.
    services.shown.clear();
    RenameAnswer answer;
    answer.name = typed;
    answer.button = button;
    // The timer has to be armed before the click, which does not return until the dialog is
    // closed: the answer runs from the dialog's own message loop. It must be stopped before
    // returning, because the pending pointer refers to the local `answer`.
    const UINT_PTR timer = AnswerNextRename(answer);
    Click(L"btnRename");
    StopAnswering(timer);
    return answer;
  }
  std::wstring Value(const std::wstring& file, const wchar_t* section, const wchar_t* key) const {
    // The fallback text tells a missing key apart from one with an empty value.
    return IniFile(file).ReadString(section, key, L"<none>");
  }

  std::wstring browserDir, desktop;
};

TEST_F(RenameTest, EverythingFollowsTheNewName) {
  Open();
  EXPECT_EQ((*win)[L"btnRename"].Caption(), L"&Rename");
  // Read before the rename; the expected text is later made from it by a single replacement, which
  // proves that no other byte of the file changed.
  const std::string home2 = Read(L"Profiles\\Home2\\Opera6.ini");
  // The default install's own file points into Home too, as a URL in a second [User Prefs].
  std::string start = "file:///" + Narrow(browserDir) + "/Profiles/Home/start.html";
  // The install folder comes with backslashes, which a file URL writes as slashes.
  for (char& c : start)
    if (c == '\\') c = '/';
  Write(L"Opera6.ini", Read(L"Opera6.ini") + "[User Prefs]\r\nHome URL=" + start + "\r\n");
  const std::string install = Read(L"Opera6.ini");
  const RenameAnswer answer = Rename(L"Home", L"Work");
  EXPECT_TRUE(answer.shown);
  EXPECT_EQ(answer.title, L"Rename Profile");
  EXPECT_EQ(answer.label, L"New Name");
  EXPECT_EQ(answer.field, L"Home");
  // Exactly one message: a success with a further warning would fail here.
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"The profile has been renamed to \"Work\".");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);

  // The folder and the files named after the profile.
  const std::wstring work = dir + L"Profiles\\Work\\";
  EXPECT_EQ(GetFileAttributesW((dir + L"Profiles\\Home").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Read(L"Profiles\\Work\\Work.adr"), "Opera Hotlist version 2.0\r\n");
  EXPECT_EQ(Read(L"Profiles\\Work\\Work.win"), std::string("\x01\x02\0win", 6));
  EXPECT_EQ(Read(L"Profiles\\Work\\Mail\\inbox.mbs"), "From: a\r\n");
  // Its settings file: paths into the folder, in any letter case; not those of Home2.
  const std::wstring settings = work + L"Opera6.ini";
  EXPECT_EQ(Value(settings, L"User Prefs", L"OPERA DIRECTORY"), browserDir + L"\\Profiles\\Work");
  EXPECT_EQ(Value(settings, L"User Prefs", L"Hot List File Ver2"), work + L"Work.adr");
  EXPECT_EQ(Value(settings, L"User Prefs", L"Windows Storage File"), work + L"Work.win");
  EXPECT_EQ(Value(settings, L"User Prefs", L"CACHE DIRECTORY4"), browserDir + L"\\Profiles\\Home2\\Cache4");
  EXPECT_EQ(Value(settings, L"Mail", L"Mail Root Directory"), work + L"Mail");
  EXPECT_EQ(Value(settings, L"User Prefs", L"Button Set"), L"Work_buttons.ini");
  EXPECT_EQ(Value(settings, L"User Prefs", L"Title"), L"Opera - Work");
  // The profile that shares its mail follows it, and nothing else of its file changes.
  std::string followed = home2;
  const std::string shared = "Profiles\\Home\\Mail";
  // The first match is the mail path: the earlier Profiles\Home2 has a 2 where the searched text
  // has a backslash.
  followed.replace(followed.find(shared), shared.size(), "Profiles\\Work\\Mail");
  EXPECT_EQ(Read(L"Profiles\\Home2\\Opera6.ini"), followed);
  std::string moved = install;
  // 15 is the length of /Profiles/Home/, both slashes included.
  moved.replace(moved.find("/Profiles/Home/"), 15, "/Profiles/Work/");
  EXPECT_EQ(Read(L"Opera6.ini"), moved);
  // Its button file and its button list.
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), "[Main Button Bar]\r\nButton 0=0;1;10001;2\r\n");
  EXPECT_EQ(GetFileAttributesW((dir + L"Buttons\\Home_buttons.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string b = Narrow(browserDir);
  EXPECT_EQ(Read(L"Profiles\\Work\\button.dat"), "2\r\n" + b + "\\Buttons\\standard.ini\r\n" + b + "\\Buttons\\Work_buttons.ini\r\n");
  // Its registry entry, in its place.
  EXPECT_EQ(Read(L"Profiles.ini"), "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=2\r\nNum1=Home2\r\nNum2=Work\r\n[Home2]\r\nOpera Path=" +
                                       b + "\r\nProfile Path=" + b + "\\Profiles\\Home2\r\n[Work]\r\nOpera Path=" + b +
                                       "\r\nProfile Path=" + b + "\\Profiles\\Work\r\n[Control]\r\nFont=Tahoma\r\n");
  // Its shortcut.
  EXPECT_EQ(GetFileAttributesW(Link(L"Home").c_str()), INVALID_FILE_ATTRIBUTES);
  const shell::Shortcut link = shell::LoadShortcut(Link(L"Work"));
  EXPECT_EQ(link.arguments, L"\"" + settings + L"\"");
  EXPECT_EQ(link.target, browserDir + L"\\Opera.exe");
  // The selector lists the new name and shows it.
  const std::vector<std::wstring> items = win->ComboName().Items();
  // The names keep the order of the Num lines in Profiles.ini, with the main install last, so the
  // renamed profile stays at index 1.
  EXPECT_EQ(items, (std::vector<std::wstring>{L"Home2", L"Work", L"Opera"}));
  EXPECT_EQ(win->ComboName().Text(), L"Work");
  EXPECT_EQ(win->ComboName().ItemIndex(), 1);

  // File > Rename Profile does the same.
  win->ComboName().SetText(L"Work");
  // Armed by hand because Rename() presses the button, while this round goes through the menu. It
  // also renames back to Home, which shows that a renamed profile can be renamed again.
  RenameAnswer again;
  again.name = L"Home";
  const UINT_PTR timer = AnswerNextRename(again);
  ChooseMenu(L"Rename1");
  StopAnswering(timer);
  EXPECT_TRUE(again.shown);
  EXPECT_NE(GetFileAttributesW((dir + L"Profiles\\Home\\Home.adr").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(win->ComboName().Text(), L"Home");
}

TEST_F(RenameTest, NamesCreationRefusesAreRefusedAndNothingChanges) {
  Open();
  const auto before = Snapshot();
  struct Case {
    const wchar_t* selected;
    const wchar_t* typed;
    const wchar_t* button;
    bool dialog;
    const wchar_t* said;  // null: nothing
  };
  // The first three cases stop before the dialog opens. In the others a null message means that
  // nothing is said, except for a\b, whose message is checked by its beginning in the loop.
  const Case cases[] = {
      {L"Opera", L"X", L"OK", false, L"The Profile named Opera is the main Opera install. It cannot be renamed."},
      {L"", L"X", L"OK", false, L"No Profile selected."},
      {L"Typed", L"X", L"OK", false, L"No Profile selected."},
      {L"Home", L"Work", L"&Cancel", true, nullptr},
      {L"Home", L"", L"OK", true, L"You must enter a Profile name."},
      {L"Home", L"Opera 6", L"OK", true, L"You may not use the name Opera 6."},
      {L"Home", L"Home2", L"OK", true, L"You have already created a profile with the name \"Home2\"."},
      {L"Home", L"hOME2", L"OK", true, L"You have already created a profile with the name \"hOME2\"."},
      {L"Home", L"Home", L"OK", true, nullptr},  // the same name: nothing to do
      {L"Home", L"a\\b", L"OK", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.selected) + " -> " + Narrow(c.typed));
    // No further answers are given, so a refused name is followed by Cancel and each case ends
    // with the dialog closed.
    const RenameAnswer answer = Rename(c.selected, c.typed, c.button);
    EXPECT_EQ(answer.shown, c.dialog);
    if (c.said) {
      ASSERT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(services.shown[0].text, c.said);
    } else if (std::wstring(c.typed) == L"a\\b") {
      ASSERT_EQ(services.shown.size(), 1u);
      EXPECT_EQ(services.shown[0].text.rfind(L"This name cannot be used for a profile", 0), 0u) << Narrow(services.shown[0].text);
    } else {
      EXPECT_TRUE(services.shown.empty());
    }
    // A refused name keeps the dialog open, the text chosen for the next keys.
    const bool refused = c.dialog && !services.shown.empty();
    EXPECT_EQ(answer.stayedOpen, refused ? 1 : 0);
    if (refused) {
      EXPECT_EQ(answer.fieldAfterRefusal, c.typed);
      EXPECT_TRUE(answer.chosenAfterRefusal);
    }
    // Compared inside EXPECT_TRUE, so that a failure does not print the contents of all the files.
    EXPECT_TRUE(Snapshot() == before);
  }
  // A folder of the new name left behind by an unregistered profile; then another name is typed
  // into the dialog that stayed open.
  CreateDirectoryW((dir + L"Profiles\\Stray").c_str(), nullptr);
  win->ComboName().SetText(L"Home");
  services.shown.clear();
  RenameAnswer answer;
  answer.name = L"Stray";
  // The first name, Stray, is refused; the dialog is then still there and gets Work and OK. This
  // gives two messages in one run, the refusal and the success.
  answer.then = {{L"Work", L"OK"}};
  const UINT_PTR timer = AnswerNextRename(answer);
  Click(L"btnRename");
  StopAnswering(timer);
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[0].text, L"A folder or file of the new name is there already: " + browserDir + L"\\Profiles\\Stray");
  EXPECT_EQ(services.shown[1].text, L"The profile has been renamed to \"Work\".");
  EXPECT_EQ(answer.stayedOpen, 1);
  EXPECT_NE(GetFileAttributesW((dir + L"Profiles\\Work\\Opera6.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((dir + L"Profiles\\Stray").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The name on the disk, in the letter case the file system keeps.
std::wstring DiskName(const std::wstring& path) {
  // Opening a file ignores letter case, so it cannot show how a name is stored. The search returns
  // the stored name of the last path element: asked for Profiles\Work after a rename to WORK, it
  // answers WORK.
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(path.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return L"<missing>";
  FindClose(h);
  return fd.cFileName;
}

// Shortcuts of the new name that start something else, and files of the new name in the folder,
// stop the rename before anything moves; every shortcut that starts the profile follows it with
// its other arguments; a rename in letter case alone goes through.
TEST_F(RenameTest, ShortcutsAndFilesOfTheNewNameAndLetterCase) {
  Open();
  const std::wstring settings = dir + L"Profiles\\Home\\Opera6.ini";
  shell::SaveShortcut(Link(L"Work"), {L"C:\\windows\\notepad.exe", L"notes.txt", L"C:\\windows"});
  const std::string handMade = testfiles::ReadBytes(Link(L"Work"));
  // Two obstacles now exist at once, this file and the shortcut above. The first attempt must name
  // the file, so files are checked before shortcuts; once it is deleted, the second attempt
  // reaches the shortcut.
  Write(L"Profiles\\Home\\Work.adr", "someone else's bookmarks");
  const auto before = Snapshot();

  RenameAnswer answer = Rename(L"Home", L"Work");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"A folder or file of the new name is there already: " + dir + L"Profiles\\Home\\Work.adr");
  EXPECT_EQ(answer.stayedOpen, 1);
  DeleteFileW((dir + L"Profiles\\Home\\Work.adr").c_str());
  answer = Rename(L"Home", L"Work");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text,
            L"A desktop shortcut of the new name is there already and starts something else: " + Link(L"Work"));
  EXPECT_EQ(testfiles::ReadBytes(Link(L"Work")), handMade);
  auto now = Snapshot();
  // The shortcut's bytes were compared just above, so it is left out on both sides. Work.adr is
  // dropped from the expected files because the test itself deleted it.
  now.erase(Link(L"Work"));
  auto expected = before;
  expected.erase(Link(L"Work"));
  expected.erase(dir + L"Profiles\\Home\\Work.adr");
  EXPECT_TRUE(now == expected);
  DeleteFileW(Link(L"Work").c_str());

  // Two shortcuts start Home, with arguments of their own.
  shell::SaveShortcut(Link(L"Home"), {browserDir + L"\\Opera.exe", L"\"" + settings + L"\" http://start.example/", browserDir});
  // Its name is not exactly the profile's, so this shortcut keeps its file name and only its
  // contents follow.
  const std::wstring mail = desktop + L"\\Home mail.lnk";
  // The settings path stands between other arguments here, and the working folder is the
  // profile's, so both have to be rewritten without disturbing the rest.
  shell::SaveShortcut(mail, {browserDir + L"\\Opera.exe", L"-mail \"" + settings + L"\" \"a b\"", dir + L"Profiles\\Home"});
  Rename(L"Home", L"Work");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information) << Narrow(services.shown[0].text);
  const std::wstring renamed = dir + L"Profiles\\Work\\Opera6.ini";
  EXPECT_EQ(GetFileAttributesW(Link(L"Home").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(shell::LoadShortcut(Link(L"Work")).arguments, L"\"" + renamed + L"\" http://start.example/");
  const shell::Shortcut other = shell::LoadShortcut(mail);
  EXPECT_EQ(other.arguments, L"-mail \"" + renamed + L"\" \"a b\"");
  EXPECT_EQ(other.workingDir, dir + L"Profiles\\Work");
  DeleteFileW(mail.c_str());

  // Work to WORK.
  Rename(L"Work", L"WORK");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"The profile has been renamed to \"WORK\".");
  // Asked for with the old spelling on purpose: both spellings find the folder, and the answer
  // shows which one is stored.
  EXPECT_EQ(DiskName(dir + L"Profiles\\Work"), L"WORK");
  EXPECT_EQ(DiskName(dir + L"Profiles\\WORK\\WORK.adr"), L"WORK.adr");
  EXPECT_EQ(DiskName(dir + L"Buttons\\WORK_buttons.ini"), L"WORK_buttons.ini");
  EXPECT_EQ(DiskName(Link(L"WORK")), L"WORK.lnk");
  EXPECT_EQ(Value(dir + L"Profiles.ini", L"Profiles", L"Num2"), L"WORK");
  EXPECT_EQ(Value(dir + L"Profiles\\WORK\\Opera6.ini", L"User Prefs", L"Title"), L"Opera - WORK");
  EXPECT_EQ(win->ComboName().Items(), (std::vector<std::wstring>{L"Home2", L"WORK", L"Opera"}));
  EXPECT_EQ(win->ComboName().ItemIndex(), 1);
}

// Every file operation of a rename fails once in turn: each failure names its step and leaves
// every file as it was, until the rename gets through.
// What takes the new name after the check, while the rename is planned, is never replaced: the
// move fails with the system's reason and everything goes back.
TEST_F(RenameTest, ANameTakenInBetweenIsNeverReplaced) {
  struct Case {
    const wchar_t* appears;  // below the install folder
    bool folder;
    const wchar_t* step;
    const char* why;
  };
  // The third obstacle appears inside Home before the folder moves, so it travels along to
  // Profiles\Work and blocks the next step, the renaming of Home.adr. Putting things back must
  // return it to Profiles\Home\Work.adr as well.
  const Case cases[] = {
      {L"Profiles\\Work", true, L"moving its folder", "the profile's new folder, empty"},
      {L"Profiles\\Work", false, L"moving its folder", "a file of the folder's new name"},
      {L"Profiles\\Home\\Work.adr", false, L"renaming its bookmarks and window setup files", "the new bookmarks file"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto before = Snapshot();
    const std::wstring appears = dir + c.appears;
    // The button list is read once the name has passed its check, before anything moves.
    files::testing::SetReadFault([&](const std::wstring& path) {
      // The read hook serves as a signal here. The attribute check creates the obstacle once, even
      // if the list is read again.
      if (path.find(L"button.dat") != std::wstring::npos && GetFileAttributesW(appears.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (c.folder)
          CreateDirectoryW(appears.c_str(), nullptr);
        else
          testfiles::WriteBytes(appears, "theirs");
      }
      // False lets the read go on normally; the last test returns true from its hook to make the
      // read fail.
      return false;
    });
    Rename(L"Home", L"Work");
    // The hook refers to locals of this loop by reference, so it must be removed before they go
    // out of scope.
    files::testing::SetReadFault(nullptr);
    ASSERT_EQ(services.shown.size(), 1u);
    const std::wstring& text = services.shown[0].text;
    EXPECT_EQ(text.rfind(L"The profile could not be renamed. This step failed: " + std::wstring(c.step) + L"\n", 0), 0u) << Narrow(text);
    // These words come from the system's error text, so the check counts on English system
    // messages.
    EXPECT_NE(text.find(L"already exists"), std::wstring::npos) << Narrow(text);
    EXPECT_NE(text.find(L"Everything done before it has been put back."), std::wstring::npos) << Narrow(text);
    auto after = Snapshot();
    if (c.folder) {
      // The key ends in a backslash because it is a folder. A count of 1 proves that the folder is
      // still there; it is then removed from the disk too, so the next case starts from the plain
      // layout.
      EXPECT_EQ(after.erase(appears + L"\\"), 1u);
      RemoveDirectoryW(appears.c_str());
    } else {
      // If the file were gone, the index would yield an empty string and the comparison would fail
      // rather than throw.
      EXPECT_EQ(after[appears], "theirs");
      after.erase(appears);
      DeleteFileW(appears.c_str());
    }
    EXPECT_TRUE(after == before);
    EXPECT_EQ(win->ComboName().Items(), (std::vector<std::wstring>{L"Home2", L"Home", L"Opera"}));
  }
}

// A scanner that holds the folder for a moment delays the rename; the immutable flag stands for it.
TEST_F(RenameTest, AFolderHeldForAMomentIsRenamedOnceItIsLetGo) {
  Open();
  {
    Immutable held(dir + L"Profiles\\Home");
    // Stops here if the flag did not take, since nothing would then hold the folder and the time
    // measured below would mean nothing.
    ASSERT_TRUE(held.Held()) << "the file system of the Wine prefix does not take chattr +i";
    held.LetGoAfter(1000);
    const DWORD start = GetTickCount();
    Rename(L"Home", L"Work");
    // The bound lies 200 ms under the hold of 1000, because the hold starts before the clock is
    // read and GetTickCount moves in coarse steps. The unsigned difference stays right even if the
    // counter wraps in between.
    EXPECT_GE(GetTickCount() - start, 800u);
  }
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, L"The profile has been renamed to \"Work\".") << Narrow(services.shown[0].text);
  EXPECT_EQ(GetFileAttributesW((dir + L"Profiles\\Home").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((dir + L"Profiles\\Work\\Work.adr").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(RenameTest, AFailedStepPutsEverythingBack) {
  Open();
  const auto before = Snapshot();
  std::vector<std::wstring> steps;
  bool renamed = false;
  // Run n lets the n-th file operation fail. Because each failed run restores everything, the next
  // one starts from the same state and gets one operation further. The limit of 40 only keeps the
  // loop finite: reaching it leaves `renamed` false and fails the test.
  for (unsigned long long n = 1; n < 40 && !renamed; ++n) {
    SCOPED_TRACE(n);
    files::testing::FailOperation(n);
    Rename(L"Home", L"Work");
    // Switched off before the results are examined, so that the failure cannot hit anything but
    // the rename.
    files::testing::FailOperation(0);
    ASSERT_EQ(services.shown.size(), 1u);
    const std::wstring& text = services.shown[0].text;
    // Success means that n lies beyond the last operation, so each one before it has failed once.
    if (services.shown[0].kind == ui::MsgKind::Information) {
      renamed = true;
      break;
    }
    const std::wstring lead = L"The profile could not be renamed. This step failed: ";
    ASSERT_EQ(text.rfind(lead, 0), 0u) << Narrow(text);
    EXPECT_NE(text.find(L"Everything done before it has been put back."), std::wstring::npos) << Narrow(text);
    // The step is the text between the lead and the first line break.
    const std::wstring step = text.substr(lead.size(), text.find(L'\n') - lead.size());
    // Several operations can belong to one step, so a repeated name is noted once. Only the last
    // entry is compared: a step that came up again later would be listed twice, which makes the
    // final comparison check the order too.
    if (steps.empty() || steps.back() != step) steps.push_back(step);
    const auto after = Snapshot();
    EXPECT_TRUE(after == before) << Narrow(text);
    EXPECT_EQ(win->ComboName().Items(), (std::vector<std::wstring>{L"Home2", L"Home", L"Opera"}));
  }
  EXPECT_TRUE(renamed);
  // A button list that cannot be read is not skipped: the rename fails and is put back.
  files::testing::SetReadFault([](const std::wstring& path) { return path.find(L"button.dat") != std::wstring::npos; });
  // The last run of the loop succeeded, so the profile is called Work by now and is renamed in the
  // other direction.
  Rename(L"Work", L"Home");
  files::testing::SetReadFault(nullptr);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text.rfind(L"The profile could not be renamed. This step failed: changing its button list\n", 0), 0u)
      << Narrow(services.shown[0].text);
  // Work is still in place and Home has not come back, so the folder move that precedes the button
  // list was undone.
  EXPECT_NE(GetFileAttributesW((dir + L"Profiles\\Work\\Work.adr").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW((dir + L"Profiles\\Home").c_str()), INVALID_FILE_ATTRIBUTES);
  // The order in which the steps run. A step added, moved or reworded in the rename has to be
  // changed here as well.
  const std::vector<std::wstring> expected = {L"moving its folder", L"renaming its bookmarks and window setup files",
                                              L"changing its settings file",
                                              L"changing the settings files of the profiles that use its folder",
                                              L"renaming its button file",
                                              L"changing its button list", L"changing Profiles.ini",
                                              L"replacing its desktop shortcut"};
  EXPECT_EQ(steps, expected);
  EXPECT_NE(GetFileAttributesW(Link(L"Work").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace kestrune::testing
