// File > Back Up Profile and Restore Profile: what the archive holds, a restore under another name
// that every path and file follows, and archives that are refused with nothing written.
#include <windows.h>

#include <map>

#include "Screenshot.h"
#include "app/MainWindowFixture.h"
#include "backup/Backup.h"
#include "backup/frmProgress.h"
#include "platform/Shortcut.h"
#include "platform/Zip.h"
#include "registry/RenameDialog.h"

namespace kestrune::testing {
namespace {

// Drives the backup and restore of a browser profile through the main window and checks the result
// on disk. The fixture lays out a small install with one profile, Home, and BackUpHome archives it
// through the menu with the dialog answers queued beforehand. Tests then read the archive back,
// restore it as Work, or feed the restore archives built byte by byte. Two snapshots of the
// folder, taken before and after, show whether a refused, failed or cancelled run left a trace.
// RestoreProfile is called directly where the menu and name dialog are not under test, but only
// after BackUpHome has opened the window.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// True for a folder as well as a file, since only the lookup of attributes has to succeed.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A zip archive of stored entries, written byte by byte, so that it may hold what our writer
// refuses to write.
std::string RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Appends the low bytes of v, lowest first, as the zip format wants its numbers: put(s, 0x0800,
  // 2) appends 00 08.
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  };
  std::string out, central;
  for (const auto& [name, data] : entries) {
    // The offset is taken before the local header is appended, because the central directory must
    // point at the header's first byte. The first entry gets 0.
    const uint32_t crc = zip::Crc32(0, data), at = static_cast<uint32_t>(out.size());
    // The run of fields that the local header and the central record share, from the version
    // needed to the extra field's length. Building it once keeps the two in agreement. Method 0
    // means stored, so both sizes are the data's size, and date 0x21 is 1 January 1980, the
    // earliest the format can hold.
    std::string common;
    put(common, 20, 2), put(common, 0x800, 2), put(common, 0, 2), put(common, 0, 2), put(common, 0x21, 2);
    put(common, crc, 4), put(common, static_cast<uint32_t>(data.size()), 4), put(common, static_cast<uint32_t>(data.size()), 4);
    put(common, static_cast<uint32_t>(name.size()), 2), put(common, 0, 2);
    put(out, 0x04034b50, 4);
    out += common + name + data;
    put(central, 0x02014b50, 4), put(central, 20, 2);
    central += common;
    // Fields that only the central record has, ending in the offset of the local header. They
    // stand between the common part and the name, so the name can't be part of common.
    put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 4), put(central, at, 4);
    central += name;
  }
  // The end record needs the place where the directory starts, so it is noted before central is
  // appended.
  const uint32_t dirAt = static_cast<uint32_t>(out.size());
  out += central;
  put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2);
  put(out, static_cast<uint32_t>(entries.size()), 2), put(out, static_cast<uint32_t>(entries.size()), 2);
  put(out, static_cast<uint32_t>(central.size()), 4), put(out, dirAt, 4), put(out, 0, 2);
  return out;
}

// The install each test starts from. Home has files in its own folder, a button file in the common
// Buttons folder and an address file in the browser's folder, so a backup meets what belongs to
// the profile as well as what it shares.
class BackupWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // dir ends in a backslash, and the ini files name the browser's folder without one, so it is
    // cut off here. b is the same path as bytes, for composing and checking file contents.
    browserDir = dir.substr(0, dir.size() - 1);
    b = Narrow(browserDir);
    Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + b + "\r\n[User Prefs]\r\nTitle=Opera\r\nButton Directory=" + b +
                             "\\Buttons\r\nButton Set=standard.ini\r\n");
    Write(L"opera6.adr", "Opera Hotlist version 2.0\r\n#CONTACT\r\n\tNAME=Ann\r\n");
    CreateDirectoryW((dir + L"Buttons").c_str(), nullptr);
    Write(L"Buttons\\standard.ini", "[Main Button Bar]\r\nButton 0=1;0;10000;3\r\n");
    Write(L"Buttons\\Home_buttons.ini", "[Main Button Bar]\r\nButton 0=0;1;10001;2\r\n");
    // Parents come before their children, because CreateDirectoryW makes just the last folder of a
    // path. Drafts stays empty on purpose: a restore has to bring back a folder that holds no
    // file.
    for (const wchar_t* sub : {L"Profiles", L"Profiles\\Home", L"Profiles\\Home\\Mail", L"Profiles\\Home\\Cache4", L"backups",
                               L"Profiles\\Home\\Mail\\Drafts"})
      CreateDirectoryW((dir + sub).c_str(), nullptr);
    // Each kind of value a rename must treat differently: paths inside the profile's folder, files
    // named after the profile, a button set, a title that contains the name, a web address that
    // must stay, and AddressFile, which points outside the folder.
    Write(L"Profiles\\Home\\Opera6.ini",
          "[User Prefs]\r\nOPERA DIRECTORY=" + b + "\\Profiles\\Home\r\nHome URL=http://example.org/home\r\n"
          "Hot List File Ver2=" + b + "\\Profiles\\Home\\Home.adr\r\nWindows Storage File=" + b +
              "\\Profiles\\Home\\Home.win\r\nCACHE DIRECTORY4=" + b + "\\Profiles\\Home\\Cache4\r\nButton Directory=" + b +
              "\\Buttons\r\nButton Set=Home_buttons.ini\r\nTitle=Opera - Home\r\n[MailBox]\r\nAddressFile=" + b +
              "\\opera6.adr\r\n[Mail]\r\nMail Root Directory=" + b + "\\Profiles\\Home\\Mail\r\n");
    bookmarks = std::string("Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=Caf\xE9\r\n\tURL=http://example.org/\r\n\0tail", 80);
    Write(L"Profiles\\Home\\Home.adr", bookmarks);
    // The explicit length keeps the bytes after the NUL; built from the bare literal, the string
    // would end after two bytes.
    Write(L"Profiles\\Home\\Home.win", std::string("\x01\x02\0win", 6));
    Write(L"Profiles\\Home\\Mail\\inbox.mbs", "From: a\r\n");
    Write(L"Profiles\\Home\\Cache4\\page.html", "<html>cached</html>");
    // A count, then that many full paths. The second one names Home's own button file and must
    // follow a rename, while standard.ini belongs to no single profile.
    Write(L"Profiles\\Home\\button.dat", "2\r\n" + b + "\\Buttons\\standard.ini\r\n" + b + "\\Buttons\\Home_buttons.ini\r\n");
    Write(L"Profiles.ini", "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=1\r\nNum1=Home\r\n[Home]\r\nOpera Path=" + b +
                               "\r\nProfile Path=" + b + "\\Profiles\\Home\r\n");
    archive = dir + L"backups\\Home.zip";
    // Set anew for each test, so that the 0 which CancelLeavesNothing sets doesn't carry over into
    // the next one.
    kestrune::testing::SetProgressDelay(400);
  }
  void TearDown() override {
    // The shortcuts lie on the desktop, outside the test folder, so they are removed by name.
    // Where a test made none, the call just fails and is ignored.
    for (const wchar_t* name : {L"Work", L"Home"}) DeleteFileW((shell::DesktopFolder() + L"\\" + name + L".lnk").c_str());
    MainWindowTest::TearDown();
  }

  // Also opens the main window, so it comes first in a test, and a second backup in the same test
  // goes through the menu instead. The answers are queued before ChooseMenu because the dialogs
  // come up while that call runs.
  void BackUpHome(bool withCache) {
    Open();
    win->ComboName().SetText(L"Home");
    services.pathAnswers.push_back(archive);
    services.answers.push_back(withCache ? IDYES : IDNO);  // the cache question
    ChooseMenu(L"BackUp1");
  }

  // Path to content for the files under the test folder, so that comparing two snapshots finds
  // added, missing and changed files alike. The archive lies under that folder too and is left
  // out; tests that care about it compare its bytes themselves.
  std::map<std::wstring, std::string> Snapshot() const {
    std::map<std::wstring, std::string> files;
    testfiles::CollectFiles(dir, files);
    files.erase(archive);
    return files;
  }

  std::wstring browserDir, archive;
  std::string b, bookmarks;
};

TEST_F(BackupWindow, TheArchiveHoldsTheFolderItsButtonFileWhatItSharesAndADescription) {
  BackUpHome(false);
  ASSERT_EQ(services.archiveSaves, std::vector<bool>{true});
  // The save dialog starts in Documents with "<name> <date>.zip".
  ASSERT_EQ(services.pathOffered.size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a prefix test. Of the
  // date, only the leading "20" is checked, so the test doesn't depend on the day it runs.
  EXPECT_EQ(services.pathOffered[0].rfind(shell::DocumentsFolder() + L"\\Home 20", 0), 0u) << Narrow(services.pathOffered[0]);
  EXPECT_EQ(services.archiveFilter, L"Zip archives (*.zip)");
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);  // the cache question
  EXPECT_EQ(services.shown[1].text, L"The Profile \"Home\" has been backed up to this archive:\n" + archive);

  // Held by pointer so that the file can be let go before the second backup writes to the same
  // path. The reader and the entry pointers in byName depend on it and must not be used after
  // that.
  auto in = std::make_unique<zip::FileInput>(archive);
  zip::Reader reader(*in);
  std::map<std::string, const zip::Entry*> byName;
  for (const zip::Entry& e : reader.entries()) byName[e.name] = &e;
  for (const char* name : {"kestrune-backup.ini", "profile/Opera6.ini", "profile/Home.adr", "profile/Home.win",
                           "profile/Mail/inbox.mbs", "profile/button.dat", "buttons/Home_buttons.ini", "shared/1/opera6.adr"})
    EXPECT_EQ(byName.count(name), 1u) << name;
  EXPECT_EQ(byName.count("profile/Cache4/page.html"), 0u);  // the cache only when asked for
  EXPECT_EQ(byName.count("shared/2/Buttons/"), 0u);         // the button folder everyone has

  struct Into final : files::ByteSink {
    std::string s;
    void Put(const char* d, size_t n) override { s.append(d, n); }
  } description, adr;
  reader.Extract(*byName["kestrune-backup.ini"], description);
  reader.Extract(*byName["profile/Home.adr"], adr);
  EXPECT_EQ(adr.s, bookmarks);
  const std::optional<backup::Description> d = backup::ReadDescription(description.s);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name, L"Home");
  EXPECT_EQ(d->folder, browserDir + L"\\Profiles\\Home");
  EXPECT_EQ(d->browserFolder, browserDir);
  EXPECT_EQ(d->buttonFile, "buttons/Home_buttons.ini");
  // Just the address file counts as shared. Folder numbers in the archive start at 1, so shared[0]
  // is the file stored as shared/1/opera6.adr.
  ASSERT_EQ(d->shared.size(), 1u);
  EXPECT_EQ(d->shared[0].path, browserDir + L"\\opera6.adr");

  // Asked for, the cache goes in too.
  in.reset();
  // Emptied so that the two messages expected below are those of the second run alone: the
  // question about the cache and the closing message.
  services.shown.clear();
  services.pathAnswers.push_back(archive);
  services.answers.push_back(IDYES);
  ChooseMenu(L"BackUp1");
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[1].kind, ui::MsgKind::Information) << Narrow(services.shown[1].text);
  zip::FileInput again(archive);
  zip::Reader withCache(again);
  EXPECT_TRUE(std::any_of(withCache.entries().begin(), withCache.entries().end(),
                          [](const zip::Entry& e) { return e.name == "profile/Cache4/page.html"; }));
}

TEST_F(BackupWindow, ARestoreUnderAnotherNameFollowsInEveryPathAndFile) {
  BackUpHome(false);
  services.shown.clear();
  // Restored where the archived name is taken: the name dialog asks for another.
  RenameAnswer answer;
  answer.name = L"Work";
  services.pathAnswers.push_back(archive);
  // Armed before the menu is chosen, because the name dialog opens inside ChooseMenu, which
  // doesn't return until it has been answered.
  const UINT_PTR timer = AnswerNextRename(answer);
  // Asks for the desktop shortcut that is loaded at the end of this test.
  win->Get<ui::CheckBox>(L"chkLink").SetChecked(true);
  ChooseMenu(L"Restore1");
  StopAnswering(timer);
  EXPECT_TRUE(answer.shown);
  EXPECT_EQ(answer.title, L"Restore Profile");
  EXPECT_EQ(answer.field, L"Home");
  ASSERT_EQ(services.shown.size(), 1u) << Narrow(services.shown[0].text);
  EXPECT_EQ(services.shown[0].text, L"The Profile \"Work\" has been restored.");

  const std::string ini = Read(L"Profiles\\Work\\Opera6.ini");
  EXPECT_TRUE(Has(ini, "OPERA DIRECTORY=" + b + "\\Profiles\\Work\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Home URL=http://example.org/home\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Hot List File Ver2=" + b + "\\Profiles\\Work\\Work.adr\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Windows Storage File=" + b + "\\Profiles\\Work\\Work.win\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Mail Root Directory=" + b + "\\Profiles\\Work\\Mail\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "CACHE DIRECTORY4=" + b + "\\Profiles\\Work\\Cache4\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Button Set=Work_buttons.ini\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "Title=Opera - Work\r\n")) << ini;
  EXPECT_TRUE(Has(ini, "AddressFile=" + b + "\\opera6.adr\r\n")) << ini;  // shared again: it is here
  // Catches a path to the old folder in a setting that the lines above don't look at.
  EXPECT_FALSE(Has(ini, "Profiles\\Home")) << ini;
  EXPECT_EQ(Read(L"Profiles\\Work\\Work.adr"), bookmarks);  // byte for byte
  EXPECT_EQ(Read(L"Profiles\\Work\\Work.win"), Read(L"Profiles\\Home\\Home.win"));
  EXPECT_EQ(Read(L"Profiles\\Work\\Mail\\inbox.mbs"), "From: a\r\n");
  EXPECT_TRUE(Exists(dir + L"Profiles\\Work\\Mail\\Drafts\\"));  // an empty folder too
  // The bookmarks file was renamed to Work.adr, not copied under both names.
  EXPECT_FALSE(Exists(dir + L"Profiles\\Work\\Home.adr"));
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), Read(L"Buttons\\Home_buttons.ini"));
  EXPECT_TRUE(Has(Read(L"Profiles\\Work\\button.dat"), b + "\\Buttons\\Work_buttons.ini\r\n"));
  const std::string entries = Read(L"Profiles.ini");
  // Home stays Num1, and the restored profile takes the next number, 2.
  EXPECT_TRUE(Has(entries, "Num2=Work\r\n")) << entries;
  EXPECT_TRUE(Has(entries, "[Work]\r\nOpera Path=" + b + "\r\nProfile Path=" + b + "\\Profiles\\Work\r\n")) << entries;
  // The original is as it was.
  EXPECT_TRUE(Has(Read(L"Profiles\\Home\\Opera6.ini"), "Hot List File Ver2=" + b + "\\Profiles\\Home\\Home.adr\r\n"));
  // Its desktop shortcut starts the restored profile.
  const shell::Shortcut link = shell::LoadShortcut(shell::DesktopFolder() + L"\\Work.lnk");
  EXPECT_EQ(link.arguments, L"\"" + browserDir + L"\\Profiles\\Work\\Opera6.ini\"");
  EXPECT_EQ(win->ComboName().Text(), L"Work");
}

TEST_F(BackupWindow, ASharedFileThisInstallLacksBecomesTheRestoredProfilesOwn) {
  // Also a shared folder of the name of one of its own ("Mail").
  CreateDirectoryW((dir + L"Mail").c_str(), nullptr);
  Write(L"Mail\\shared.mbs", "From: b\r\n");
  // The added setting makes Home refer to a folder outside its own, which has the backup take Mail
  // in as a shared item.
  std::string settings = Read(L"Profiles\\Home\\Opera6.ini");
  settings += "[Other]\r\nShared Mail=" + b + "\\Mail\r\n";
  Write(L"Profiles\\Home\\Opera6.ini", settings);
  BackUpHome(false);
  DeleteFileW((dir + L"opera6.adr").c_str());
  // The file goes first, since RemoveDirectoryW removes only empty folders. Both shared items are
  // deleted after the backup, so the archive holds their only copies.
  DeleteFileW((dir + L"Mail\\shared.mbs").c_str());
  RemoveDirectoryW((dir + L"Mail").c_str());
  services.shown.clear();
  win->RestoreProfile(archive, L"Work", false);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information) << Narrow(services.shown[0].text);
  EXPECT_TRUE(Has(Read(L"Profiles\\Work\\Opera6.ini"), "AddressFile=" + b + "\\Profiles\\Work\\opera6.adr\r\n"));
  EXPECT_TRUE(Has(Read(L"Profiles\\Work\\opera6.adr"), "NAME=Ann"));
  // The missing file is not put back in the browser's folder; the copy inside the new profile is
  // the only one.
  EXPECT_FALSE(Exists(dir + L"opera6.adr"));
  // The shared mail takes a name of its own beside the profile's own mail.
  EXPECT_TRUE(Has(Read(L"Profiles\\Work\\Opera6.ini"), "Shared Mail=" + b + "\\Profiles\\Work\\2 Mail\r\n"));
  EXPECT_EQ(Read(L"Profiles\\Work\\2 Mail\\shared.mbs"), "From: b\r\n");
  // The two Mail folders must not be merged: the shared one's file is absent here, and the
  // profile's own inbox is still there.
  EXPECT_FALSE(Exists(dir + L"Profiles\\Work\\Mail\\shared.mbs"));
  EXPECT_EQ(Read(L"Profiles\\Work\\Mail\\inbox.mbs"), "From: a\r\n");
}

// Archives that are not ours, damaged, or that would write outside the new folder: refused with a
// message, and not one file of the install changes.
TEST_F(BackupWindow, HostileAndDamagedArchivesAreRefusedWithNothingWritten) {
  // Opens the window and gives a valid archive, which one of the cases below cuts in half.
  BackUpHome(false);
  const std::string good = testfiles::ReadBytes(archive);
  // A proper description of Home, so that the cases built with it are turned down for their own
  // defect and not for a missing or unreadable description.
  backup::Description d;
  d.name = L"Home";
  d.folder = browserDir + L"\\Profiles\\Home";
  d.browserFolder = browserDir;
  d.settingsFile = L"Opera6.ini";
  const std::string description = backup::DescriptionText(d);
  const std::string settings = "[User Prefs]\r\nTitle=Opera - Home\r\n";
  std::string badCrc = RawZip({{"kestrune-backup.ini", description}, {"profile/Opera6.ini", settings},
                               {"profile/Home.adr", "Opera Hotlist version 2.0\r\n"}});
  // Changes one byte of the stored bookmarks after the checksum was written. The entries are not
  // compressed, so the text can be found in the archive as it is, and the sizes and structure stay
  // right while the CRC no longer matches.
  badCrc[badCrc.find("Opera Hotlist")] = 'X';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an entry with ..", RawZip({{"kestrune-backup.ini", description}, {"profile/Opera6.ini", settings},
                                   {"profile/../../../evil.txt", "x"}})},
      {"an absolute path", RawZip({{"kestrune-backup.ini", description}, {"profile/Opera6.ini", settings}, {"/evil.txt", "x"}})},
      {"a drive letter", RawZip({{"kestrune-backup.ini", description}, {"profile/Opera6.ini", settings}, {"C:/evil.txt", "x"}})},
      {"a truncated archive", good.substr(0, good.size() / 2)},
      {"another program's archive", RawZip({{"readme.txt", "hello"}})},
      {"an entry outside the layout", RawZip({{"kestrune-backup.ini", description}, {"profile/Opera6.ini", settings},
                                              {"evil.txt", "x"}})},
      {"no settings file", RawZip({{"kestrune-backup.ini", description}, {"profile/Home.adr", "x"}})},
      {"a damaged file", badCrc},
  };
  const std::wstring hostile = dir + L"backups\\hostile.zip";
  // Taken once, before the first case. Since each case must leave the folder unchanged, the same
  // snapshot serves for them all.
  const auto before = Snapshot();
  for (const auto& c : cases) {
    testfiles::WriteBytes(hostile, c.bytes);
    services.shown.clear();
    win->RestoreProfile(hostile, L"Work", false);
    ASSERT_EQ(services.shown.size(), 1u) << c.what;
    // Which kind of refusal appears is left open; it just must not be the message of a success.
    EXPECT_NE(services.shown[0].kind, ui::MsgKind::Information) << c.what;
    auto after = Snapshot();
    // The test wrote this archive itself, so it doesn't count as something the restore left
    // behind.
    after.erase(hostile);
    auto expected = before;
    expected.erase(hostile);
    EXPECT_EQ(after, expected) << c.what << ": " << Narrow(services.shown[0].text);
    EXPECT_FALSE(Exists(browserDir + L"\\evil.txt")) << c.what;
  }
}

// A restore that fails at its last file (Profiles.ini, read-only) leaves nothing of it behind.
TEST_F(BackupWindow, ARestoreThatFailsLateIsTakenBackWhole) {
  BackUpHome(false);
  const auto before = Snapshot();
  // Set after the backup, so that only the restore meets the read-only file.
  SetFileAttributesW((dir + L"Profiles.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  services.shown.clear();
  win->RestoreProfile(archive, L"Work", false);
  // Lifted before the checks, so that an assertion that ends the test can't leave the file
  // read-only, and the second half fails for its own reason.
  SetFileAttributesW((dir + L"Profiles.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error);
  EXPECT_EQ(Snapshot(), before);

  // A write that fails after the files are out (the button file's folder cannot be made).
  const std::wstring buttons = dir + L"Buttons";
  // With the folder moved aside and a file in its place, no folder called Buttons can be made,
  // though the profile's own files can still be written.
  MoveFileW(buttons.c_str(), (dir + L"Buttons.away").c_str());
  testfiles::WriteBytes(buttons, "a file where the folder should be");
  // The layout has changed since the first snapshot, so this half needs its own.
  const auto blocked = Snapshot();
  services.shown.clear();
  win->RestoreProfile(archive, L"Work", false);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error) << Narrow(services.shown[0].text);
  EXPECT_EQ(Snapshot(), blocked);
  // The file has to go first: MoveFileW doesn't replace something that already has the target
  // name.
  DeleteFileW(buttons.c_str());
  MoveFileW((dir + L"Buttons.away").c_str(), buttons.c_str());
}

// A large backup shows its progress and Cancel; a cancel leaves no archive, and a restore
// cancelled with Esc no profile.
TEST_F(BackupWindow, CancelLeavesNothing) {
  // 3 << 20 is 3,145,728 bytes; eight such files give 24 MiB, enough work for the progress window
  // to appear and be cancelled midway.
  std::string big(3 << 20, 'x');
  // Puts a letter from a to w at each seventh byte, so the data is less uniform: at 7 an 'h', at
  // 28 an 'f', as 28 % 23 is 5.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 23);
  for (int i = 0; i < 8; ++i) Write((L"Profiles\\Home\\Mail\\big" + std::to_wstring(i) + L".mbs").c_str(), big);
  // This backup runs to its end. Its archive is what the cancelled backup must leave intact and
  // what the cancelled restore reads.
  BackUpHome(false);
  ASSERT_TRUE(Exists(archive));
  const std::string whole = testfiles::ReadBytes(archive);
  kestrune::testing::SetProgressDelay(0);
  // Cancel as soon as the progress window shows.
  static bool sawProgress;
  // The flag is static because a lambda with captures can't serve as a timer procedure. It is set
  // here as well, so that a repeated run in the same process starts from false.
  sawProgress = false;
  // The timer has no window and runs on this thread when messages are dispatched, so it can act
  // while ChooseMenu or RestoreProfile has not yet returned.
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND progress = FindWindowW(L"KestruneForm", L"Back Up Profile");
    if (!progress) progress = FindWindowW(L"KestruneForm", L"Restore Profile");
    if (!progress || !IsWindowVisible(progress)) return;
    static bool busy = false;  // the picture pumps messages: this timer comes again meanwhile
    if (busy) return;
    busy = true;
    static bool shot = false;  // the backup's window, once
    if (!shot) SaveScreenshot(progress, L"backup-progress");
    shot = true;
    sawProgress = true;
    busy = false;
    // The backup is cancelled with a click on Cancel, the restore with Esc.
    HWND cancel = FindWindowExW(progress, nullptr, L"Button", nullptr);
    if (GetWindowTextLengthW(progress) == 15) {  // "Back Up Profile"
      SendMessageW(cancel, BM_CLICK, 0, 0);
    } else {
      PostMessageW(GetFocus() ? GetFocus() : cancel, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageW(GetFocus() ? GetFocus() : cancel, WM_KEYUP, VK_ESCAPE, 0);
    }
  });
  services.shown.clear();
  // The same path again, so the cancelled run targets an archive that already exists.
  services.pathAnswers.push_back(archive);
  services.answers.push_back(IDNO);
  ChooseMenu(L"BackUp1");
  EXPECT_TRUE(sawProgress);
  EXPECT_EQ(services.shown.size(), 1u);  // the cache question only
  EXPECT_EQ(testfiles::ReadBytes(archive), whole);  // the archive before is as it was

  // Cleared so that the check after the restore proves the restore's own window was seen, not the
  // backup's.
  sawProgress = false;
  const auto before = Snapshot();
  services.shown.clear();
  win->RestoreProfile(archive, L"Work", false);
  // Stopped before the last checks. Between SetTimer and here only EXPECT is used, which doesn't
  // end the test, so the timer can't outlive it through a failed check.
  KillTimer(nullptr, timer);
  EXPECT_TRUE(sawProgress);
  // A cancel is silent: neither a success nor an error message follows it.
  EXPECT_TRUE(services.shown.empty());
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace kestrune::testing
