// The program as its own process in a browser install, driven only through its windows: real
// keys, real mouse clicks, its boxes answered by their buttons. Screenshots of every tab and
// dialog on the way when KESTRUNE_SCREENSHOTS is set (scripts/screenshots.sh).
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <commctrl.h>

#include <map>

#include "Driver.h"
#include <iostream>
#include "StandIn.h"
#include "Trash.h"
#include "platform/Shortcut.h"

namespace {

using namespace kestrune::e2e;
using kestrune::testfiles::ReadBytes;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Keys go through the program's queue after what was sent to it: an outcome is waited for.
bool Eventually(const std::function<bool()>& done, int ms = 5000) {
  for (int waited = 0; waited <= ms; waited += 25, Sleep(25))
    if (done()) return true;
  return false;
}

class EndToEnd : public ::testing::Test {
 protected:
  // Answers the next box of the program with `button` and returns what it said.
  Box Expect(const wchar_t* title, const wchar_t* button = L"OK") {
    Box box = WaitBox(s.pid(), title);
    EXPECT_NE(box.hwnd, nullptr) << "no box titled " << Narrow(title);
    if (!box.hwnd) return box;
    said.push_back(box.text);
    EXPECT_TRUE(Answer(box, button)) << "no button " << Narrow(button);
    WaitFor([&]() -> HWND { return IsWindow(box.hwnd) && IsWindowVisible(box.hwnd) ? nullptr : s.main; });
    Settle(s.main);
    return box;
  }
  static std::string Narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }
  // Clicks into the selector and types a name over its text.
  void Choose(const std::wstring& name) {
    HWND combo = Control(s.main, L"ComboBox", L"");
    MouseClick(Control(combo, L"Edit", L""));
    SelectAll();
    Type(name);
    EXPECT_EQ(TypedText(s.main, combo, name), name);
  }
  // Clicks the label of an option (the n-th one with this caption on the page shown).
  void Option(const std::wstring& label, int nth = 0) {
    HWND h = Shown(s.main, L"Static", label, nth);
    ASSERT_NE(h, nullptr) << Narrow(label);
    MouseClick(h, 4);
    Settle(s.main);
  }
  void Button(const std::wstring& caption) {
    HWND h = Shown(s.main, L"Button", caption);
    ASSERT_NE(h, nullptr) << Narrow(caption);
    MouseClick(h);
  }
  // Keys reach the window that is in front: after a dialog, wait until the main window is again.
  void Front() {
    Settle(s.main);
    EXPECT_TRUE(WaitFor([&]() -> HWND { return GetForegroundWindow() == s.main ? s.main : nullptr; }))
        << "the main window did not come back to the front";
  }
  // `shot`: a picture of the window with the menu open, before the item is chosen.
  void Menu(WORD menu, WORD item, const wchar_t* shot = nullptr) {
    Front();
    // The item's key counts once the menu is open and stays open: right after another command the
    // window may still be leaving that menu, and the release of Alt can close the new one again.
    auto menuShown = [&] { return WaitTop(s.pid(), L"#32768", nullptr, 0) != nullptr; };
    bool open = false;
    for (int attempt = 0; attempt < 4 && !open; ++attempt) {
      Chord(VK_MENU, menu);
      open = WaitTop(s.pid(), L"#32768", nullptr, 1500) != nullptr;
      if (open) {
        Sleep(200);
        open = menuShown();
      }
      if (!open) Press(VK_ESCAPE);
    }
    EXPECT_TRUE(open) << "the menu did not open";
    if (shot) Shoot(s.main, shot);
    // A key that reaches the menu before it takes keys is lost; the menu then stays open.
    for (int attempt = 0; attempt < 3; ++attempt) {
      Press(item);
      if (!WaitTop(s.pid(), L"#32768", nullptr, 0)) break;
      if (WaitFor([&]() -> HWND { return WaitTop(s.pid(), L"#32768", nullptr, 0) ? nullptr : s.main; }, 1500)) break;
    }
  }
  void Page(WORD letter) {
    Front();
    Chord(VK_MENU, letter);
    Settle(s.main);
  }

  // Home, then Kid copied from Home sharing its bookmarks and contacts ("Use Same" twice).
  void MakeSharingProfiles() {
    Page('P');
    Choose(L"Home");
    Button(L"Apply");
    Expect(L"Information");
    kestrune::testfiles::WriteBytes(s.dir + L"Profiles\\Home\\Home.adr", "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=Home's\r\n");
    kestrune::testfiles::WriteBytes(s.dir + L"Profiles\\Home\\Contacts.adr", "Opera Hotlist version 2.0\r\n#CONTACT\r\n\tNAME=Ann\r\n");
    Front();
    Chord(VK_MENU, 'O');
    Press(VK_DOWN);
    Settle(s.main);
    Option(L"Use Same", 0);
    Option(L"Use Same", 1);
    Choose(L"Kid");
    Button(L"Apply");
    Expect(L"Information");
  }

  // Opens the shortcut as a double click opens it: the stand-in browser notes that it was started
  // with the profile's settings file.
  void ExpectStartsProfile(const std::wstring& link, const std::wstring& profile) {
    const std::wstring record = s.dir + L"Opera-started.ini";
    DeleteFileW(record.c_str());
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.lpFile = link.c_str();
    sei.nShow = SW_SHOWMINNOACTIVE;
    ASSERT_TRUE(ShellExecuteExW(&sei)) << GetLastError();
    EXPECT_TRUE(Eventually([&] { return Has(ReadBytes(record), "Argument1="); }, 20000));
    Sleep(200);  // the last keys
    if (HWND browser = FindWindowW(nullptr, L"Opera (stand-in)")) PostMessageW(browser, WM_CLOSE, 0, 0);
    if (sei.hProcess) {
      if (WaitForSingleObject(sei.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(sei.hProcess, 1);
      CloseHandle(sei.hProcess);
    }
    const std::string started = ReadBytes(record);
    EXPECT_TRUE(Has(started, "Arguments=1")) << started;
    const std::wstring settings = s.dir + L"Profiles\\" + profile + L"\\Opera6.ini";
    EXPECT_TRUE(Has(started, "Argument1=" + std::string(settings.begin(), settings.end()))) << started;
  }

  Session s{L"e2e"};
  std::vector<std::wstring> said;
};

TEST_F(EndToEnd, OneRunThroughEveryTabAndDialog) {
  // A profile of an earlier edition that only the update dialog knows about.
  CreateDirectoryW((s.dir + L"Profiles").c_str(), nullptr);
  CreateDirectoryW((s.dir + L"Profiles\\Stray").c_str(), nullptr);
  kestrune::testfiles::WriteBytes(s.dir + L"Profiles\\Stray\\Opera.ini", "[User Prefs]\r\nTitle=Old one\r\n");
  const kestrune::testing::Trash trash;
  ASSERT_TRUE(trash.Available());
  const std::string defaultInstall = s.Read(L"Opera6.ini");

  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  EXPECT_EQ(Text(s.main), L"Kestrune");

  // Manage Profiles: a profile with other options than the defaults.
  Page('P');
  Choose(L"Work Two");
  Option(L"Copy All");
  Option(L"Share Common Accounts");
  Option(L"New Blank");  // the bookmarks' one comes first
  Option(L"Copy Saved Window Setup file");
  Shoot(s.main, L"e2e-manage-profiles");
  Button(L"Apply");
  Expect(L"Information");
  const std::wstring work = L"Profiles\\Work Two\\";
  const std::string ini = s.Read(work + L"Opera6.ini");
  EXPECT_TRUE(Has(ini, "Title=Opera - Work Two"));
  EXPECT_TRUE(Has(ini, "MailPrefsFirstTimeUsage=0"));
  EXPECT_EQ(s.Read(work + L"Work Two.adr"), "Opera Hotlist version 2.0\r\n");
  EXPECT_EQ(s.Read(work + L"Work Two.win"), s.Read(L"Opera6.win"));
  EXPECT_TRUE(Has(s.Read(L"Profiles.ini"), "Num1=Work Two"));
  const std::wstring shortcut = DesktopFolder() + L"\\Work Two.lnk";
  EXPECT_NE(GetFileAttributesW(shortcut.c_str()), INVALID_FILE_ATTRIBUTES) << "no desktop shortcut";
  EXPECT_EQ(Text(Control(s.main, L"ComboBox", L"")), L"Work Two") << "the selector names the new profile";

  // Customize Opera: the new profile's window caption.
  Page('Z');
  Choose(L"Work Two");
  HWND title = GetWindow(Shown(s.main, L"Static", L"Windows Caption"), GW_HWNDNEXT);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(Text(title), L"Opera - Work Two");
  MouseClick(title);
  SelectAll();
  Type(L"My Work");
  Shoot(s.main, L"e2e-customize");
  Button(L"Apply");
  Expect(L"Information");
  EXPECT_TRUE(Has(s.Read(work + L"Opera6.ini"), "Title=My Work"));

  // Customize Toolbar: a new button in the full set, then the profile's own button file.
  Page('T');
  HWND full = Shown(s.main, L"SysListView32", L"");
  ASSERT_NE(full, nullptr);
  MouseClick(full, 40, 30);
  Button(L"&Add");
  HWND dialog = WaitTop(s.pid(), L"KestruneForm", L"New Button Details");
  ASSERT_NE(dialog, nullptr);
  HWND names = Control(dialog, L"ComboBox", L"");
  MouseClick(Control(names, L"Edit", L""));
  SelectAll();
  Type(L"Copy");
  Shoot(dialog, L"e2e-new-button");
  MouseClick(Control(dialog, L"Button", L"OK"));
  Settle(s.main);
  Shoot(s.main, L"e2e-toolbar");
  Button(L"Apply");
  Expect(L"Information");  // saved into the button file creation gave the profile
  const std::string buttons = s.Read(L"Buttons\\Work Two_buttons.ini");
  EXPECT_TRUE(Has(buttons, ";10009;3")) << buttons;
  EXPECT_TRUE(Has(s.Read(work + L"Opera6.ini"), "Button Set=Work Two_buttons.ini"));

  // File > Update: the stray profile is completed and registered; the registered one is left
  // unticked.
  Menu('F', 'U');
  HWND update = WaitTop(s.pid(), L"KestruneForm", L"Kestrune Update");
  ASSERT_NE(update, nullptr);
  const std::string registered = s.Read(work + L"Opera6.ini");
  MouseClick(Control(update, L"Button", L"&Update"));
  Expect(L"Information");
  EXPECT_EQ(WaitBox(s.pid(), nullptr, 500).hwnd, nullptr) << "a second profile was updated";
  EXPECT_TRUE(Has(s.Read(L"Profiles.ini"), "Num2=Stray"));
  EXPECT_EQ(s.Read(work + L"Opera.ini"), "<missing>");
  EXPECT_EQ(s.Read(work + L"Opera6.ini"), registered);
  EXPECT_TRUE(Has(s.Read(L"Profiles\\Stray\\Opera.ini"), "Update Version=Kestrune 3.11"));

  // Delete the stray profile through the shell's confirmation.
  Page('P');
  Choose(L"Stray");
  Button(L"&Delete");
  Box confirm = WaitBox(s.pid(), nullptr);
  ASSERT_NE(confirm.hwnd, nullptr);
  Shoot(confirm.hwnd, L"e2e-shell-confirmation");
  EXPECT_TRUE(Answer(confirm, L"&Yes") || Answer(confirm, L"Yes"));
  Expect(L"Information");
  EXPECT_EQ(GetFileAttributesW((s.dir + L"Profiles\\Stray").c_str()), INVALID_FILE_ATTRIBUTES);
  const auto trashed = trash.Find(s.dir + L"Profiles\\Stray");
  ASSERT_TRUE(trashed.has_value()) << "the folder is not in the trash";
  EXPECT_TRUE(Has(ReadBytes(*trashed + L"\\Opera.ini"), "Title=Old one"));
  EXPECT_FALSE(Has(s.Read(L"Profiles.ini"), "[Stray]"));

  // The font and the hints.
  Menu('F', 'C');
  HWND font = WaitTop(s.pid(), L"#32770", L"Font");
  ASSERT_NE(font, nullptr);
  Shoot(font, L"e2e-font-dialog");
  MouseClick(Control(font, L"Button", L"OK"));
  WaitFor([&]() -> HWND { return IsWindow(font) && IsWindowVisible(font) ? nullptr : s.main; });
  Settle(s.main);
  EXPECT_TRUE(Eventually([&] { return Has(s.Read(L"Profiles.ini"), "[Control]"); }));
  Menu('F', 'H');
  EXPECT_TRUE(Eventually([&] { return Has(s.Read(L"Profiles.ini"), "Hints=No"); }));

  // Help > About.
  Menu('H', 'A');
  HWND about = WaitTop(s.pid(), L"KestruneForm", L"About Kestrune");
  ASSERT_NE(about, nullptr);
  Shoot(about, L"e2e-about");
  Press(VK_RETURN);
  WaitFor([&]() -> HWND { return IsWindowVisible(about) ? nullptr : s.main; });

  // Exit, as the user leaves.
  Button(L"&Exit");
  ASSERT_TRUE(s.Stop());
  const std::string registry = s.Read(L"Profiles.ini");
  EXPECT_TRUE(Has(registry, "Updated=6"));
  EXPECT_TRUE(Has(registry, "Active Tab=tabProfiles"));
  EXPECT_EQ(s.Read(L"Opera6.ini"), defaultInstall) << "the default install was changed";
  EXPECT_NE(GetFileAttributesW(shortcut.c_str()), INVALID_FILE_ATTRIBUTES) << "the shortcut stays";
  DeleteFileW(shortcut.c_str());
  const std::vector<std::wstring> expected = {
      L"The New Profile \"Work Two\" has been successfully created.",
      L"Changes to Profile \"Work Two\" successful.",
      L"Changes to Button File Saved.",
      L"Profile \"Stray\" update successful.",
      L"Profile deleted! Its folder is in the Recycle-Bin.",
  };
  EXPECT_EQ(said, expected);
}

// The window that has the keyboard focus in the program's thread.
HWND FocusIn(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Every file below a folder with its bytes, by path relative to it.
void FilesBelow(const std::wstring& folder, const std::wstring& prefix, std::map<std::wstring, std::string>& out) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      FilesBelow(folder + name + L"\\", prefix + name + L"\\", out);
    else
      out[prefix + name] = ReadBytes(folder + name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

// File > Update by the keyboard alone over a registered profile, a folder of notes and an
// earlier edition's profile: only the last is ticked, completed and registered.
TEST_F(EndToEnd, UpdateOffersOnlyTheEarlierEditionsFolderByKeyboard) {
  Session u{L"e2e-update"};
  ASSERT_TRUE(u.laidOut);
  CreateDirectoryW((u.dir + L"Profiles").c_str(), nullptr);
  const std::wstring notes = u.dir + L"Profiles\\Notes\\", old = u.dir + L"Profiles\\Tallowick Travel\\";
  CreateDirectoryW(notes.c_str(), nullptr);
  CreateDirectoryW((notes + L"Ideas").c_str(), nullptr);
  kestrune::testfiles::WriteBytes(notes + L"shopping.txt", "Bread, tea.\r\n");
  CreateDirectoryW(old.c_str(), nullptr);
  kestrune::testfiles::WriteBytes(old + L"Opera.ini", "[User Prefs]\r\nTitle=Travel\r\n");
  kestrune::testfiles::WriteBytes(old + L"Travel.adr", "Opera Hotlist version 2.0\r\n");
  ASSERT_NE(u.Start(), nullptr);

  // A profile of this edition, made with the keyboard: registered.
  Type(L"Home");
  ASSERT_EQ(TypedText(u.main, Control(u.main, L"ComboBox", L""), L"Home"), L"Home");
  Press(VK_RETURN);
  Box made = WaitBox(u.pid(), L"Information");
  ASSERT_NE(made.hwnd, nullptr);
  Press(VK_RETURN);
  WaitFor([&]() -> HWND { return IsWindow(made.hwnd) && IsWindowVisible(made.hwnd) ? nullptr : u.main; });
  std::map<std::wstring, std::string> home;
  FilesBelow(u.dir + L"Profiles\\Home\\", L"", home);
  ASSERT_EQ(home.count(L"Opera6.ini"), 1u);
  const std::string registry = u.Read(L"Profiles.ini");
  ASSERT_TRUE(Has(registry, "Num1=Home"));

  // File > Update... by its letters.
  WaitFor([&]() -> HWND { return GetForegroundWindow() == u.main ? u.main : nullptr; });
  Chord(VK_MENU, 'F');
  WaitTop(u.pid(), L"#32768", nullptr, 1500);
  Sleep(200);
  Press('U');
  HWND update = WaitTop(u.pid(), L"KestruneForm", L"Kestrune Update");
  ASSERT_NE(update, nullptr);
  WaitFor([&]() -> HWND { return GetForegroundWindow() == update ? update : nullptr; });
  Settle(update);
  HWND list = Control(update, L"SysListView32", L"");
  HWND button = Control(update, L"Button", L"&Update");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(FocusIn(update), list) << "the dialog opens with the focus on the list";
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  int ticked = 0;
  for (int i = 0; i < 3; ++i)
    ticked += ((SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
  EXPECT_EQ(ticked, 1);
  Shoot(update, L"e2e-update");
  Press(VK_TAB);
  Settle(update);
  EXPECT_EQ(FocusIn(update), button) << "Tab goes from the list to Update";
  Press(VK_RETURN);

  Box done = WaitBox(u.pid(), L"Information");
  EXPECT_EQ(done.text, L"Profile \"Tallowick Travel\" update successful.");
  Press(VK_RETURN);
  WaitFor([&]() -> HWND { return IsWindow(done.hwnd) && IsWindowVisible(done.hwnd) ? nullptr : u.main; });
  EXPECT_EQ(WaitBox(u.pid(), nullptr, 500).hwnd, nullptr) << "another folder was updated";
  EXPECT_NE(WaitFor([&]() -> HWND { return IsWindowVisible(update) ? nullptr : u.main; }, 3000), nullptr)
      << "the dialog did not close";
  ASSERT_TRUE(u.Stop());

  const std::string upgraded = ReadBytes(old + L"Opera.ini");
  EXPECT_TRUE(Has(upgraded, "Title=Travel"));
  EXPECT_TRUE(Has(upgraded, "Update Version=Kestrune 3.11"));
  const std::string after = u.Read(L"Profiles.ini");
  EXPECT_TRUE(Has(after, "Num2=Tallowick Travel"));
  EXPECT_TRUE(Has(after, "[Tallowick Travel]"));
  EXPECT_FALSE(Has(after, "Notes")) << "the notes folder was registered";
  std::map<std::wstring, std::string> notesAfter, homeAfter;
  FilesBelow(notes, L"", notesAfter);
  EXPECT_EQ(notesAfter, (std::map<std::wstring, std::string>{{L"shopping.txt", "Bread, tea.\r\n"}}))
      << "the notes folder got a settings file";
  FilesBelow(u.dir + L"Profiles\\Home\\", L"", homeAfter);
  EXPECT_EQ(homeAfter, home) << "the registered profile's files changed";
  DeleteFileW((DesktopFolder() + L"\\Home.lnk").c_str());
}

// The keyboard alone: letters typed after a page switch name a profile, Enter creates it, Esc
// leaves the update dialog, Enter closes the About box, which shows the program's version.
TEST_F(EndToEnd, AProfileMadeWithTheKeyboardAlone) {
  Session k{L"e2e-keys"};
  ASSERT_TRUE(k.laidOut);
  ASSERT_NE(k.Start(), nullptr);
  HWND combo = Control(k.main, L"ComboBox", L"");
  for (WORD tab : {'Z', 'P'}) {  // to another page and back again
    Chord(VK_MENU, tab);
    Settle(k.main);
  }
  Type(L"Dad");
  EXPECT_EQ(TypedText(k.main, combo, L"Dad"), L"Dad") << "the letters went elsewhere";
  EXPECT_EQ(WaitBox(k.pid(), nullptr, 500).hwnd, nullptr) << "a letter fired a command";
  Press(VK_RETURN);
  Box done = WaitBox(k.pid(), L"Information");
  ASSERT_NE(done.hwnd, nullptr) << "Enter did not create the profile";
  EXPECT_EQ(done.text, L"The New Profile \"Dad\" has been successfully created.");
  Press(VK_RETURN);  // the box's OK
  WaitFor([&]() -> HWND { return IsWindow(done.hwnd) && IsWindowVisible(done.hwnd) ? nullptr : k.main; });
  Settle(k.main);
  EXPECT_TRUE(Has(k.Read(L"Profiles\\Dad\\Opera6.ini"), "Title=Opera - Dad"));
  EXPECT_TRUE(Has(k.Read(L"Profiles.ini"), "Num1=Dad"));

  // File > Update... by its letters, left with Esc: nothing is updated.
  WaitFor([&]() -> HWND { return GetForegroundWindow() == k.main ? k.main : nullptr; });
  Chord(VK_MENU, 'F');
  WaitTop(k.pid(), L"#32768", nullptr, 1500);
  Sleep(200);
  Press('U');
  HWND update = WaitTop(k.pid(), L"KestruneForm", L"Kestrune Update");
  ASSERT_NE(update, nullptr);
  WaitFor([&]() -> HWND { return GetForegroundWindow() == update ? update : nullptr; });
  Press(VK_ESCAPE);
  EXPECT_NE(WaitFor([&]() -> HWND { return IsWindowVisible(update) ? nullptr : k.main; }, 3000), nullptr)
      << "Esc did not close the update dialog";
  EXPECT_EQ(WaitBox(k.pid(), nullptr, 500).hwnd, nullptr) << "something was updated";

  // Help > About: the version of the program's file, and Enter closes it.
  WaitFor([&]() -> HWND { return GetForegroundWindow() == k.main ? k.main : nullptr; });
  Chord(VK_MENU, 'H');
  WaitTop(k.pid(), L"#32768", nullptr, 1500);
  Sleep(200);
  Press('A');
  HWND about = WaitTop(k.pid(), L"KestruneForm", L"About Kestrune");
  ASSERT_NE(about, nullptr);
  EXPECT_NE(Text(Control(about, L"Edit", L"")).find(L"Kestrune 1.0.0.0"), std::wstring::npos);
  WaitFor([&]() -> HWND { return GetForegroundWindow() == about ? about : nullptr; });
  Press(VK_RETURN);
  EXPECT_NE(WaitFor([&]() -> HWND { return IsWindowVisible(about) ? nullptr : k.main; }, 3000), nullptr);
  ASSERT_TRUE(k.Stop());
  DeleteFileW((DesktopFolder() + L"\\Dad.lnk").c_str());
}

}  // namespace

namespace {

// The stand-in browser running with a profile's settings file, as its shortcut starts it.
TEST_F(EndToEnd, TheBrowserRunningAProfile) {
  const kestrune::testing::Trash trash;
  ASSERT_TRUE(trash.Available());
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Busy");
  Button(L"Apply");
  Expect(L"Information");
  const std::wstring settings = s.dir + L"Profiles\\Busy\\Opera6.ini";
  const std::wstring program = s.dir + L"Opera.exe";
  auto browser = std::make_unique<kestrune::testing::StandInBrowser>(program, L"\"" + program + L"\" \"" + settings + L"\"", s.dir);
  ASSERT_TRUE(browser->Started());
  SetForegroundWindow(s.main);

  // Delete is refused.
  Front();
  Choose(L"Busy");
  Button(L"&Delete");
  const Box refused = Expect(L"Warning");
  EXPECT_EQ(refused.text, L"The browser is running with the profile \"Busy\". Close the browser, then try again.");
  EXPECT_NE(GetFileAttributesW(settings.c_str()), INVALID_FILE_ATTRIBUTES);

  // Apply asks; Enter gives No, and nothing is written.
  Page('Z');
  Choose(L"Busy");
  HWND title = GetWindow(Shown(s.main, L"Static", L"Windows Caption"), GW_HWNDNEXT);
  ASSERT_NE(title, nullptr);
  MouseClick(title);
  SelectAll();
  Type(L"While running");
  Button(L"Apply");
  const Box ask = WaitBox(s.pid(), L"Confirm");
  ASSERT_NE(ask.hwnd, nullptr);
  EXPECT_EQ(ask.text, L"The browser is running with the profile \"Busy\". The browser saves its settings file when it closes "
                      L"and would overwrite these changes. Save them all the same?");
  Shoot(ask.hwnd, L"e2e-browser-running");
  Press(VK_RETURN);
  WaitFor([&]() -> HWND { return IsWindow(ask.hwnd) && IsWindowVisible(ask.hwnd) ? nullptr : s.main; });
  Settle(s.main);
  EXPECT_FALSE(Has(s.Read(L"Profiles\\Busy\\Opera6.ini"), "Title=While running"));

  // With the browser ended, Apply writes and Delete goes ahead.
  browser->End();
  Front();
  Button(L"Apply");
  Expect(L"Information");
  EXPECT_TRUE(Has(s.Read(L"Profiles\\Busy\\Opera6.ini"), "Title=While running"));
  Page('P');
  Choose(L"Busy");
  Button(L"&Delete");
  Box confirm = WaitBox(s.pid(), nullptr);
  ASSERT_NE(confirm.hwnd, nullptr);
  EXPECT_TRUE(Answer(confirm, L"&Yes") || Answer(confirm, L"Yes"));
  Expect(L"Information");
  EXPECT_EQ(GetFileAttributesW(settings.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(s.Stop());
  DeleteFileW((DesktopFolder() + L"\\Busy.lnk").c_str());
}

// File > Create Desktop Shortcut makes a lost shortcut again, and it starts the browser with the profile.
TEST_F(EndToEnd, TheShortcutMadeAgain) {
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Linked");
  Button(L"Apply");
  Expect(L"Information");
  const std::wstring link = DesktopFolder() + L"\\Linked.lnk";
  ASSERT_TRUE(DeleteFileW(link.c_str()));
  Choose(L"Linked");
  Menu('F', 'S', L"e2e-file-menu");
  const Box made = Expect(L"Information");
  EXPECT_EQ(made.text, L"The desktop shortcut of the profile \"Linked\" has been made.");
  ASSERT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);

  ExpectStartsProfile(link, L"Linked");
  ASSERT_TRUE(s.Stop());
  DeleteFileW(link.c_str());
}

// Another program holds the registry open without letting others write: the program's box says
// why the new profile could not be registered, in the system's words.
TEST_F(EndToEnd, AWriteRefusedByTheSystemSaysWhy) {
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Home");
  Button(L"Apply");
  Expect(L"Information");
  const std::wstring registryFile = s.dir + L"Profiles.ini";
  const std::string registry = s.Read(L"Profiles.ini");
  HANDLE holder = CreateFileW(registryFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  Front();
  Choose(L"Work");
  Button(L"Apply");
  const Box box = WaitBox(s.pid(), L"Kestrune");
  ASSERT_NE(box.hwnd, nullptr) << "no error box";
  Shoot(box.hwnd, L"e2e-write-refused");
  EXPECT_EQ(box.text, L"Unable to write to " + registryFile + L": Sharing violation.");
  EXPECT_TRUE(Answer(box, L"OK"));
  CloseHandle(holder);
  EXPECT_EQ(s.Read(L"Profiles.ini"), registry);
  ASSERT_TRUE(s.Stop());
}

// A hand-made shortcut of the profile's name that starts another program: No keeps it as it was,
// Yes sends it to the trash and makes the profile's own.
TEST_F(EndToEnd, AHandMadeShortcutOfTheNameIsReplacedOnlyOnYes) {
  const kestrune::testing::Trash trash;
  ASSERT_TRUE(trash.Available());
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Home");
  Button(L"Apply");
  Expect(L"Information");
  const std::wstring link = DesktopFolder() + L"\\Home.lnk";
  trash.RemoveFile(link);  // left by other tests of this HOME
  kestrune::shell::SaveShortcut(link, {L"C:\\windows\\notepad.exe", L"home.txt", L"C:\\windows"});
  const std::string handMade = ReadBytes(link);

  Choose(L"Home");
  Menu('F', 'S');
  const std::wstring question = L"There is a desktop shortcut \"Home\" already, and it does not start this profile. "
                                L"Send it to the Recycle-Bin and make the profile's shortcut in its place?";
  Box asked = WaitBox(s.pid(), L"Confirm");
  ASSERT_NE(asked.hwnd, nullptr);
  EXPECT_EQ(asked.text, question);
  Press(VK_RETURN);  // No is the answer Enter gives
  WaitFor([&]() -> HWND { return IsWindow(asked.hwnd) && IsWindowVisible(asked.hwnd) ? nullptr : s.main; });
  Settle(s.main);
  EXPECT_EQ(ReadBytes(link), handMade) << "No changed the hand-made shortcut";
  EXPECT_FALSE(trash.Find(link).has_value());

  Menu('F', 'S');
  asked = WaitBox(s.pid(), L"Confirm");
  ASSERT_NE(asked.hwnd, nullptr);
  EXPECT_EQ(asked.text, question);
  EXPECT_TRUE(Answer(asked, L"&Yes") || Answer(asked, L"Yes"));
  EXPECT_EQ(Expect(L"Information").text, L"The desktop shortcut of the profile \"Home\" has been made.");
  const auto trashed = trash.Find(link);
  ASSERT_TRUE(trashed.has_value()) << "the hand-made shortcut is not in the trash";
  EXPECT_EQ(ReadBytes(trashed->substr(0, trashed->size() - 1)), handMade);
  trash.RemoveFile(link);
  ExpectStartsProfile(link, L"Home");
  ASSERT_TRUE(s.Stop());
  DeleteFileW(link.c_str());
}

// A rename that fails at Profiles.ini (read-only) is put back whole; the next one goes through and
// the settings, the files, the registry, the button list and the shortcut all follow.
TEST_F(EndToEnd, RenamingAProfile) {
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Home");
  Option(L"Copy Saved Window Setup file");
  Button(L"Apply");
  Expect(L"Information");
  const std::wstring desktop = DesktopFolder();
  const std::wstring registryFile = s.dir + L"Profiles.ini";
  const std::string registry = s.Read(L"Profiles.ini"), settings = s.Read(L"Profiles\\Home\\Opera6.ini");

  auto rename = [&](const std::wstring& name, bool shoot) {
    Front();
    Choose(L"Home");
    Button(L"&Rename");
    HWND dialog = WaitTop(s.pid(), L"KestruneForm", L"Rename Profile");
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return;
    EXPECT_EQ(Text(Control(dialog, L"Edit", L"")), L"Home");
    Type(name);
    if (shoot) Shoot(dialog, L"e2e-rename");
    MouseClick(Control(dialog, L"Button", L"OK"));
  };

  SetFileAttributesW(registryFile.c_str(), FILE_ATTRIBUTE_READONLY);
  rename(L"Work", true);
  const Box failed = Expect(L"Error");
  EXPECT_EQ(failed.text.rfind(L"The profile could not be renamed. This step failed: changing Profiles.ini", 0), 0u) << Narrow(failed.text);
  EXPECT_NE(failed.text.find(L"Everything done before it has been put back."), std::wstring::npos);
  EXPECT_EQ(s.Read(L"Profiles\\Home\\Opera6.ini"), settings);
  EXPECT_EQ(s.Read(L"Profiles.ini"), registry);
  EXPECT_EQ(GetFileAttributesW((s.dir + L"Profiles\\Work").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((s.dir + L"Buttons\\Home_buttons.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((desktop + L"\\Home.lnk").c_str()), INVALID_FILE_ATTRIBUTES);

  SetFileAttributesW(registryFile.c_str(), FILE_ATTRIBUTE_NORMAL);
  rename(L"Work", false);
  const Box done = Expect(L"Information");
  EXPECT_EQ(done.text, L"The profile has been renamed to \"Work\".");
  const std::string dir(s.dir.begin(), s.dir.end());
  const std::string ini = s.Read(L"Profiles\\Work\\Opera6.ini");
  EXPECT_TRUE(Has(ini, "OPERA DIRECTORY=" + dir + "Profiles\\Work\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Hot List File Ver2=" + dir + "Profiles\\Work\\Work.adr")) << ini;
  EXPECT_TRUE(Has(ini, "Windows Storage File=" + dir + "Profiles\\Work\\Work.win")) << ini;
  EXPECT_TRUE(Has(ini, "Mail Root Directory=" + dir + "Profiles\\Work\\Mail")) << ini;
  EXPECT_TRUE(Has(ini, "Button Set=Work_buttons.ini")) << ini;
  EXPECT_FALSE(Has(ini, "Profiles\\Home")) << ini;
  EXPECT_EQ(s.Read(L"Profiles\\Work\\Work.win"), s.Read(L"Opera6.win"));
  EXPECT_NE(GetFileAttributesW((s.dir + L"Profiles\\Work\\Work.adr").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((s.dir + L"Buttons\\Work_buttons.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW((s.dir + L"Buttons\\Home_buttons.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(Has(s.Read(L"Profiles\\Work\\button.dat"), "Buttons\\Work_buttons.ini\r\n"));
  const std::string entries = s.Read(L"Profiles.ini");
  EXPECT_TRUE(Has(entries, "Num1=Work\r\n")) << entries;
  EXPECT_TRUE(Has(entries, "[Work]\r\n")) << entries;
  EXPECT_TRUE(Has(entries, "Profile Path=" + dir + "Profiles\\Work\r\n")) << entries;
  EXPECT_FALSE(Has(entries, "Home")) << entries;
  EXPECT_EQ(GetFileAttributesW((desktop + L"\\Home.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW((desktop + L"\\Work.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Text(Control(s.main, L"ComboBox", L"")), L"Work");
  ASSERT_TRUE(s.Stop());
  for (const wchar_t* name : {L"\\Home.lnk", L"\\Work.lnk"}) DeleteFileW((desktop + name).c_str());
}

// A deleted profile takes its desktop shortcut and its own button file to the recycle bin.
TEST_F(EndToEnd, DeletionTakesTheProfilesOwnFiles) {
  const kestrune::testing::Trash trash;
  ASSERT_TRUE(trash.Available());
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Gone");
  Button(L"Apply");
  Expect(L"Information");
  const std::wstring link = DesktopFolder() + L"\\Gone.lnk", buttons = s.dir + L"Buttons\\Gone_buttons.ini";
  ASSERT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(GetFileAttributesW(buttons.c_str()), INVALID_FILE_ATTRIBUTES);
  Choose(L"Gone");
  Button(L"&Delete");
  Box confirm = WaitBox(s.pid(), nullptr);
  ASSERT_NE(confirm.hwnd, nullptr);
  EXPECT_TRUE(Answer(confirm, L"&Yes") || Answer(confirm, L"Yes"));
  const Box done = Expect(L"Information");
  EXPECT_EQ(done.text, L"Profile deleted! Its folder is in the Recycle-Bin.\nThese of its files went to the Recycle-Bin with it:\n" + link +
                           L"\n" + buttons);
  for (const std::wstring& file : {s.dir + L"Profiles\\Gone", link, buttons}) {
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << Narrow(file);
    EXPECT_TRUE(trash.Find(file).has_value()) << Narrow(file);
  }
  ASSERT_TRUE(s.Stop());
}

// A profile copied from another one (Copy From) takes its home page, bookmarks and button file.
TEST_F(EndToEnd, CopyingFromAnotherProfile) {
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Home");
  Button(L"Apply");
  Expect(L"Information");
  // Home's own, as the browser would have left them.
  const std::wstring home = s.dir + L"Profiles\\Home\\";
  std::string ini = ReadBytes(home + L"Opera6.ini");
  const size_t url = ini.find("HOME URL=");
  ASSERT_NE(url, std::string::npos);
  ini.replace(url, ini.find("\r\n", url) - url, "HOME URL=http://home.example/");
  kestrune::testfiles::WriteBytes(home + L"Opera6.ini", ini);
  kestrune::testfiles::WriteBytes(home + L"Home.adr", "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=Home's page\r\n");
  kestrune::testfiles::WriteBytes(s.dir + L"Buttons\\Home_buttons.ini", "[Main Button Bar]\r\nButton 0=0;1;10001;7\r\n");

  // Copy From, reached by its marked letter: the entry after "Opera".
  Front();
  Chord(VK_MENU, 'O');
  Press(VK_DOWN);
  Settle(s.main);
  HWND copyFrom = Shown(s.main, L"ComboBox", L"Home");
  ASSERT_NE(copyFrom, nullptr) << "Copy From does not show Home";
  Choose(L"Work");
  Shoot(s.main, L"e2e-copy-from");
  Button(L"Apply");
  const Box made = Expect(L"Information");
  EXPECT_EQ(made.text, L"The New Profile \"Work\" has been successfully created.");
  const std::string work = s.Read(L"Profiles\\Work\\Opera6.ini");
  EXPECT_TRUE(Has(work, "HOME URL=http://home.example/")) << work;
  EXPECT_TRUE(Has(work, "Button Set=Work_buttons.ini")) << work;
  const std::string dir(s.dir.begin(), s.dir.end());
  EXPECT_TRUE(Has(work, "MAINDIR=" + dir.substr(0, dir.size() - 1) + "\r\n")) << work;
  EXPECT_EQ(s.Read(L"Profiles\\Work\\Work.adr"), "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=Home's page\r\n");
  EXPECT_EQ(s.Read(L"Buttons\\Work_buttons.ini"), "[Main Button Bar]\r\nButton 0=0;1;10001;7\r\n");
  ASSERT_TRUE(s.Stop());
  for (const wchar_t* name : {L"\\Home.lnk", L"\\Work.lnk"}) DeleteFileW((DesktopFolder() + name).c_str());
}

// Kid shares Home's bookmarks and contacts. Home renamed: Kid's keys follow. Home deleted
// instead: Kid is handed the files, with the same bytes.
TEST_F(EndToEnd, WhatProfilesShareFollowsARename) {
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  MakeSharingProfiles();
  const std::string dir(s.dir.begin(), s.dir.end());
  std::string kid = s.Read(L"Profiles\\Kid\\Opera6.ini");
  ASSERT_TRUE(Has(kid, "Hot List File Ver2=" + dir + "Profiles\\Home\\Home.adr\r\n")) << kid;
  ASSERT_TRUE(Has(kid, "AddressFile=" + dir + "Profiles\\Home\\Contacts.adr\r\n")) << kid;
  const std::string adr = s.Read(L"Profiles\\Home\\Home.adr"), contacts = s.Read(L"Profiles\\Home\\Contacts.adr");

  // A refused name keeps the dialog; the next name typed goes through.
  Choose(L"Home");
  Button(L"&Rename");
  HWND dialog = WaitTop(s.pid(), L"KestruneForm", L"Rename Profile");
  ASSERT_NE(dialog, nullptr);
  Type(L"Kid");
  Press(VK_RETURN);
  const Box refused = WaitBox(s.pid(), L"Warning");
  ASSERT_NE(refused.hwnd, nullptr);
  EXPECT_EQ(refused.text, L"You have already created a profile with the name \"Kid\".");
  Shoot(refused.hwnd, L"e2e-rename-refused");
  EXPECT_TRUE(Answer(refused, L"OK"));
  WaitFor([&]() -> HWND { return IsWindow(refused.hwnd) && IsWindowVisible(refused.hwnd) ? nullptr : dialog; });
  ASSERT_TRUE(IsWindowVisible(dialog)) << "the dialog closed on a refused name";
  EXPECT_EQ(Text(Control(dialog, L"Edit", L"")), L"Kid");
  // A shortcut of the new name made by hand, a copy of Kid's: it starts another profile.
  const std::wstring casa = DesktopFolder() + L"\\Casa.lnk";
  ASSERT_NE(ReadBytes(DesktopFolder() + L"\\Kid.lnk"), "<missing>");
  kestrune::testfiles::WriteBytes(casa, ReadBytes(DesktopFolder() + L"\\Kid.lnk"));
  Type(L"Casa");  // the text is chosen: typing replaces it
  Press(VK_RETURN);
  const Box shortcut = Expect(L"Warning");
  EXPECT_EQ(shortcut.text, L"A desktop shortcut of the new name is there already and starts something else: " + casa);
  const std::string handMade = ReadBytes(casa);
  ASSERT_TRUE(IsWindowVisible(dialog));
  Type(L"Haus");
  EXPECT_EQ(Text(Control(dialog, L"Edit", L"")), L"Haus");
  Press(VK_RETURN);
  const Box done = Expect(L"Information");
  EXPECT_EQ(done.text, L"The profile has been renamed to \"Haus\".");
  kid = s.Read(L"Profiles\\Kid\\Opera6.ini");
  EXPECT_TRUE(Has(kid, "Hot List File Ver2=" + dir + "Profiles\\Haus\\Haus.adr\r\n")) << kid;
  EXPECT_TRUE(Has(kid, "AddressFile=" + dir + "Profiles\\Haus\\Contacts.adr\r\n")) << kid;
  EXPECT_FALSE(Has(kid, "Profiles\\Home")) << kid;
  EXPECT_EQ(s.Read(L"Profiles\\Haus\\Haus.adr"), adr);
  EXPECT_EQ(s.Read(L"Profiles\\Haus\\Contacts.adr"), contacts);
  EXPECT_EQ(Text(Control(s.main, L"ComboBox", L"")), L"Haus");
  EXPECT_EQ(ReadBytes(casa), handMade);
  DeleteFileW(casa.c_str());

  // In letter case alone.
  Button(L"&Rename");
  ASSERT_NE(WaitTop(s.pid(), L"KestruneForm", L"Rename Profile"), nullptr);
  Type(L"HAUS");
  Press(VK_RETURN);
  EXPECT_EQ(Expect(L"Information").text, L"The profile has been renamed to \"HAUS\".");
  kid = s.Read(L"Profiles\\Kid\\Opera6.ini");
  EXPECT_TRUE(Has(kid, "Hot List File Ver2=" + dir + "Profiles\\HAUS\\HAUS.adr\r\n")) << kid;
  EXPECT_TRUE(Has(s.Read(L"Profiles.ini"), "[HAUS]\r\n"));
  ASSERT_TRUE(s.Stop());
  for (const wchar_t* name : {L"\\Home.lnk", L"\\Haus.lnk", L"\\HAUS.lnk", L"\\Kid.lnk"}) DeleteFileW((DesktopFolder() + name).c_str());
}

TEST_F(EndToEnd, WhatProfilesShareIsHandedOverBeforeADeletion) {
  const kestrune::testing::Trash trash;
  ASSERT_TRUE(trash.Available());
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  MakeSharingProfiles();
  const std::string dir(s.dir.begin(), s.dir.end());
  const std::string adr = s.Read(L"Profiles\\Home\\Home.adr"), contacts = s.Read(L"Profiles\\Home\\Contacts.adr");
  Choose(L"Home");
  Button(L"&Delete");
  const Box asked = WaitBox(s.pid(), L"Confirm");
  ASSERT_NE(asked.hwnd, nullptr);
  EXPECT_NE(asked.text.find(L"\nKid: Home.adr, Contacts.adr\n"), std::wstring::npos) << Narrow(asked.text);
  Shoot(asked.hwnd, L"e2e-hand-over");
  EXPECT_TRUE(Answer(asked, L"&Yes"));
  WaitFor([&]() -> HWND { return IsWindow(asked.hwnd) && IsWindowVisible(asked.hwnd) ? nullptr : s.main; });
  Box confirm = WaitBox(s.pid(), nullptr);
  ASSERT_NE(confirm.hwnd, nullptr);
  EXPECT_TRUE(Answer(confirm, L"&Yes") || Answer(confirm, L"Yes"));
  const Box done = Expect(L"Information");
  EXPECT_NE(done.text.find(L"These of its files and folders now belong to the profiles that use them:"), std::wstring::npos)
      << Narrow(done.text);
  EXPECT_TRUE(trash.Find(s.dir + L"Profiles\\Home").has_value());
  EXPECT_EQ(s.Read(L"Profiles\\Kid\\Home.adr"), adr);
  // Kid had a contact list of its own: the handed-over one is named after Home.
  const std::string kid = s.Read(L"Profiles\\Kid\\Opera6.ini");
  EXPECT_TRUE(Has(kid, "Hot List File Ver2=" + dir + "Profiles\\Kid\\Home.adr\r\n")) << kid;
  const size_t at = kid.find("AddressFile=");
  ASSERT_NE(at, std::string::npos);
  const std::string file = kid.substr(at + 12, kid.find("\r\n", at) - at - 12);
  EXPECT_EQ(ReadBytes(std::wstring(file.begin(), file.end())), contacts) << file;
  EXPECT_FALSE(Has(kid, "Profiles\\Home\\")) << kid;
  ASSERT_TRUE(s.Stop());
  for (const wchar_t* name : {L"\\Home.lnk", L"\\Kid.lnk"}) DeleteFileW((DesktopFolder() + name).c_str());
}

}  // namespace

// A profile backed up through the system's save dialog and restored through its open dialog under
// another name, its bookmarks byte for byte; an archive with an entry that climbs out of the new
// folder is refused, and nothing is written.
TEST_F(EndToEnd, BackingUpAndRestoringAProfile) {
  ASSERT_TRUE(s.laidOut);
  ASSERT_NE(s.Start(), nullptr);
  Page('P');
  Choose(L"Home");
  Button(L"Apply");
  Expect(L"Information");
  const std::string bookmarks("Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=Caf\xE9\r\n\0end", 44);
  kestrune::testfiles::WriteBytes(s.dir + L"Profiles\\Home\\Home.adr", bookmarks);
  std::string settings = s.Read(L"Profiles\\Home\\Opera6.ini");
  settings.insert(settings.find("[User Prefs]\r\n") + 14, "Home URL=http://example.org/home\r\n");
  kestrune::testfiles::WriteBytes(s.dir + L"Profiles\\Home\\Opera6.ini", settings);
  const std::wstring archive = s.dir + L"Home backup.zip";

  // Types a path into the system's file dialog of this title and presses Enter.
  auto fileDialog = [&](const wchar_t* title, const std::wstring& path, const wchar_t* shot) {
    HWND dialog = WaitTop(s.pid(), L"#32770", title, 15000);
    EXPECT_NE(dialog, nullptr) << Narrow(title);
    if (!dialog) {
      for (HWND h : TopWindows(s.pid())) std::cerr << Narrow(ClassOf(h)) << " '" << Narrow(Text(h)) << "'\n";
      return;
    }
    Settle(dialog);
    Sleep(300);
    SelectAll();
    Type(path);
    if (shot) Shoot(dialog, shot);
    Press(VK_RETURN);
  };

  Menu('F', 'K');
  fileDialog(L"Save As", archive, L"e2e-backup-save");
  const Box backedUp = Expect(L"Information");
  EXPECT_EQ(backedUp.text, L"The Profile \"Home\" has been backed up to this archive:\n" + archive);
  const std::string zipped = s.Read(L"Home backup.zip");
  ASSERT_FALSE(zipped.empty());

  Menu('F', 'T');
  fileDialog(L"Open", archive, nullptr);
  // "Home" is taken: the name dialog asks for another.
  HWND dialog = WaitTop(s.pid(), L"KestruneForm", L"Restore Profile");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(Control(dialog, L"Edit", L"")), L"Home");
  Type(L"Work");
  Shoot(dialog, L"e2e-restore-name");
  MouseClick(Control(dialog, L"Button", L"OK"));
  const Box restored = Expect(L"Information");
  EXPECT_EQ(restored.text, L"The Profile \"Work\" has been restored.");
  const std::string dir(s.dir.begin(), s.dir.end());
  const std::string ini = s.Read(L"Profiles\\Work\\Opera6.ini");
  EXPECT_TRUE(Has(ini, "Home URL=http://example.org/home\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Hot List File Ver2=" + dir + "Profiles\\Work\\Work.adr")) << ini;
  EXPECT_TRUE(Has(ini, "Button Set=Work_buttons.ini")) << ini;
  EXPECT_FALSE(Has(ini, "Profiles\\Home")) << ini;
  EXPECT_EQ(s.Read(L"Profiles\\Work\\Work.adr"), bookmarks);
  EXPECT_EQ(s.Read(L"Buttons\\Work_buttons.ini"), s.Read(L"Buttons\\Home_buttons.ini"));
  EXPECT_TRUE(Has(s.Read(L"Profiles\\Work\\button.dat"), "Buttons\\Work_buttons.ini\r\n"));
  EXPECT_TRUE(Has(s.Read(L"Profiles.ini"), "[Work]\r\n"));
  EXPECT_EQ(Text(Control(s.main, L"ComboBox", L"")), L"Work");

  // The same archive with an entry renamed to climb out of the profile's folder.
  std::string hostile = zipped;
  for (size_t at = 0; (at = hostile.find("profile/Home.adr", at)) != std::string::npos;) hostile.replace(at, 16, "profile/../x.adr");
  kestrune::testfiles::WriteBytes(s.dir + L"hostile.zip", hostile);
  const std::string registry = s.Read(L"Profiles.ini");
  Menu('F', 'T');
  fileDialog(L"Open", s.dir + L"hostile.zip", nullptr);
  const Box refused = Expect(L"Warning");
  EXPECT_EQ(refused.text.rfind(L"This file cannot be restored", 0), 0u) << Narrow(refused.text);
  EXPECT_EQ(s.Read(L"Profiles.ini"), registry);
  EXPECT_EQ(GetFileAttributesW((s.dir + L"Profiles\\x.adr").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW((s.dir + L"x.adr").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(s.Stop());
  for (const wchar_t* name : {L"\\Home.lnk", L"\\Work.lnk"}) DeleteFileW((DesktopFolder() + name).c_str());
}
