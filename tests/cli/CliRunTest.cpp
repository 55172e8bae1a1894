// The real kestrune.exe run with a command in a test install, its output read through pipes as a
// script would read it: each command's effect on disk, its words and its exit code.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "RunKestrune.h"
#include "ImmutableFolder.h"
#include "StandIn.h"
#include "TestFiles.h"
#include "Trash.h"
#include "ini/IniFile.h"
#include "lang/UiTexts.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Shortcut.h"

namespace kestrune::testing {
namespace {

// The program's English texts, as a run without a language file shows them.
const std::vector<std::wstring>& English() {
  static const std::vector<std::wstring> messages =
      lang::LoadUiTexts(IniFile(L"C:\\absent\\Vazozur.ini"), IniFile(L"C:\\absent\\Profiles.ini")).messages;
  return messages;
}
std::string Text(lang::Msg message) { return Narrow(lang::MessageText(English(), message)); }
std::string Text(lang::Msg lead, const std::wstring& name, lang::Msg tail) {
  return Narrow(lang::JoinMessage(English(), lead, name, tail));
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class CommandLineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testfiles::MakeTempFolder(L"cli");
    browser = dir.substr(0, dir.size() - 1);
    const std::wstring programs = desktop::FolderOf(desktop::ProgramPath());
    for (const wchar_t* exe : {L"kestrune.exe", L"Opera.exe"})
      ASSERT_TRUE(CopyFileW((programs + exe).c_str(), (dir + exe).c_str(), FALSE));
    testfiles::WriteBytes(dir + L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + Narrow(browser) +
                                                   "\r\n[User Prefs]\r\nHome URL=http://example.org/\r\n"
                                                   "Hot List File Ver2=" + Narrow(dir) + "Opera6.adr\r\n");
    testfiles::WriteBytes(dir + L"Opera6.adr", "Opera Hotlist version 2.0\r\n");
    deskDir = shell::DesktopFolder() + L"\\";
  }
  void TearDown() override {
    for (const wchar_t* name : {L"Work", L"Home", L"Job", L"Taken"}) {
      const std::wstring link = deskDir + name + L".lnk";
      DeleteFileW(link.c_str());
      trash.RemoveFile(link);
      trash.Remove(Profile(name));
    }
    testfiles::RemoveFolder(dir);
  }

  Outcome Kestrune(const std::wstring& arguments) { return RunKestrune(dir, arguments); }

  std::wstring Profile(const std::wstring& name) const { return dir + L"Profiles\\" + name; }
  std::wstring Registered(const std::wstring& name) {
    return IniFile(dir + L"Profiles.ini").ReadString(name, L"Profile Path", L"");
  }
  std::wstring Link(const std::wstring& name) const { return deskDir + name + L".lnk"; }

  std::wstring dir, browser, deskDir;
  const Trash trash;
};

#define EXPECT_RUN(run, exitCode, outText, errText)                        \
  do {                                                                     \
    const Outcome r_ = (run);                                                  \
    EXPECT_EQ(r_.code, static_cast<DWORD>(exitCode)) << r_.out << r_.err;   \
    EXPECT_EQ(r_.out, outText);                                            \
    EXPECT_EQ(r_.err, errText);                                            \
  } while (0)

// A profile's life from the command line, each step checked on disk.
TEST_F(CommandLineRun, CreatesListsRenamesMakesTheShortcutStartsAndDeletes) {
  ASSERT_TRUE(trash.Available());
  EXPECT_RUN(Kestrune(L"/create Work"), 0, Text(lang::Msg::CreatedLead, L"Work", lang::Msg::CreatedTail) + "\r\n", "");
  EXPECT_TRUE(Exists(Profile(L"Work") + L"\\Opera6.ini"));
  EXPECT_TRUE(Exists(Profile(L"Work") + L"\\Work.adr"));  // the default: a copy of the bookmarks
  EXPECT_EQ(Registered(L"Work"), Profile(L"Work"));
  const shell::Shortcut workLink = shell::LoadShortcut(Link(L"Work"));
  EXPECT_EQ(workLink.arguments, L"\"" + Profile(L"Work") + L"\\Opera6.ini\"");

  // From Work with its whole settings file: a value only Work has comes along.
  IniFile(Profile(L"Work") + L"\\Opera6.ini").WriteString(L"Extra", L"Mine", L"only in Work");
  EXPECT_RUN(Kestrune(L"/create \"Home\" /from Work /copy-all"), 0, Text(lang::Msg::CreatedLead, L"Home", lang::Msg::CreatedTail) + "\r\n", "");
  EXPECT_EQ(IniFile(Profile(L"Home") + L"\\Opera6.ini").ReadString(L"Extra", L"Mine", L""), L"only in Work");

  EXPECT_RUN(Kestrune(L"/list"), 0,
             Narrow(L"Work\t" + Profile(L"Work") + L"\r\nHome\t" + Profile(L"Home") + L"\r\nOpera\t" + browser + L"\r\n"),
             "");

  EXPECT_RUN(Kestrune(L"/rename Work Job"), 0, Text(lang::Msg::RenamedLead, L"Job", lang::Msg::RenamedTail) + "\r\n", "");
  EXPECT_FALSE(Exists(Profile(L"Work")));
  EXPECT_TRUE(Exists(Profile(L"Job") + L"\\Job.adr"));
  EXPECT_EQ(Registered(L"Job"), Profile(L"Job"));
  EXPECT_EQ(Registered(L"Work"), L"");
  EXPECT_FALSE(Exists(Link(L"Work")));
  EXPECT_EQ(shell::LoadShortcut(Link(L"Job")).arguments, L"\"" + Profile(L"Job") + L"\\Opera6.ini\"");

  ASSERT_TRUE(DeleteFileW(Link(L"Job").c_str()));
  EXPECT_RUN(Kestrune(L"/shortcut Job"), 0, Text(lang::Msg::ShortcutMadeLead, L"Job", lang::Msg::ShortcutMadeTail) + "\r\n", "");
  EXPECT_EQ(shell::LoadShortcut(Link(L"Job")).arguments, L"\"" + Profile(L"Job") + L"\\Opera6.ini\"");

  const std::wstring record = dir + L"Opera-started.ini";
  EXPECT_RUN(Kestrune(L"/start Home"), 0, "", "");
  std::wstring argument;
  for (int i = 0; i < 200 && argument.empty(); ++i, Sleep(50))
    argument = IniFile(record).ReadString(L"Started", L"Argument1", L"");
  EXPECT_EQ(argument, Profile(L"Home") + L"\\Opera6.ini");
  EXPECT_EQ(IniFile(record).ReadString(L"Started", L"Folder", L""), Profile(L"Home"));
  for (int i = 0; i < 100; ++i, Sleep(50))
    if (HWND standIn = FindWindowW(nullptr, L"Opera (stand-in)")) PostMessageW(standIn, WM_CLOSE, 0, 0); else break;

  // No shell confirmation waits: the folder and its shortcut are in the bin at once.
  const Outcome deleted = Kestrune(L"/delete Job");
  EXPECT_EQ(deleted.code, 0u) << deleted.err;
  EXPECT_NE(deleted.out.find("Job"), std::string::npos) << deleted.out;
  EXPECT_EQ(deleted.err, "");
  EXPECT_FALSE(Exists(Profile(L"Job")));
  EXPECT_TRUE(trash.Find(Profile(L"Job")).has_value());
  EXPECT_FALSE(Exists(Link(L"Job")));
  EXPECT_EQ(Registered(L"Job"), L"");
  EXPECT_RUN(Kestrune(L"/list"), 0, Narrow(L"Home\t" + Profile(L"Home") + L"\r\nOpera\t" + browser + L"\r\n"), "");
}

// What the window refuses, the command refuses with the same words and exit code 1; a wrong
// command line gets the usage and 2; nothing changes on disk.
TEST_F(CommandLineRun, RefusalsAndUsageErrorsChangeNothing) {
  ASSERT_EQ(Kestrune(L"/create Work").code, 0u);
  ASSERT_EQ(Kestrune(L"/create Home").code, 0u);
  const std::string usage = Kestrune(L"/?").out;
  ASSERT_EQ(usage.rfind("Usage: kestrune.exe", 0), 0u) << usage;
  EXPECT_NE(usage.find("/rename OLD NEW"), std::string::npos);

  struct Case {
    const wchar_t* arguments;
    DWORD code;
    std::string err;  // its first line
  };
  const Case cases[] = {
      {L"/create Work", 1, Text(lang::Msg::NameTakenLead, L"Work", lang::Msg::NameTakenTail)},
      {L"/create \"\"", 1, Text(lang::Msg::NoName)},
      {L"/create Opera", 1, Text(lang::Msg::NameIsOpera)},
      {L"/create New /from Nobody", 1, "There is no profile named \"Nobody\"."},
      {L"/rename Nobody Job", 1, "There is no profile named \"Nobody\"."},
      {L"/rename Work Home", 1, Text(lang::Msg::NameTakenLead, L"Home", lang::Msg::NameTakenTail)},
      {L"/rename Opera Job", 1, Text(lang::Msg::CannotRenameOpera)},
      {L"/delete Opera", 1, Text(lang::Msg::CannotDeleteOpera)},
      {L"/delete Nobody", 1, "There is no profile named \"Nobody\"."},
      {L"/start Nobody", 1, "There is no profile named \"Nobody\"."},
      {L"/shortcut Opera", 1, "There is no profile named \"Opera\"."},
      {L"/bogus", 2, "Unknown command: /bogus"},
      {L"Work", 2, "Unknown command: Work"},
      {L"/create", 2, "An argument is missing after /create"},
      {L"/create Job /from", 2, "An argument is missing after /from"},
      {L"/delete Work /copy-all", 2, "Unknown switch: /copy-all"},
      {L"/delete Work Home", 2, "One argument too many: Home"},
  };
  const auto before = Tree(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    const Outcome run = Kestrune(c.arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find("\r\n")), c.err) << run.err;
    // A usage error shows the usage after its line.
    if (c.code == 2) {
      EXPECT_EQ(run.err.substr(run.err.find("\r\n") + 2), usage);
    }
  }
  EXPECT_EQ(Tree(dir), before);
}

// The browser running with the profile, a shortcut of the name that is someone else's and a
// missing browser: refused (1) or failed (3), with nothing changed.
TEST_F(CommandLineRun, TheWindowsGuardsHoldOnTheCommandLine) {
  ASSERT_EQ(Kestrune(L"/create Work").code, 0u);
  {
    const std::wstring settings = Profile(L"Work") + L"\\Opera6.ini";
    StandInBrowser running(dir + L"Opera.exe", L"\"" + dir + L"Opera.exe\" \"" + settings + L"\"", dir);
    ASSERT_TRUE(running.Started());
    for (const wchar_t* command : {L"/delete Work", L"/rename Work Job"}) {
      const Outcome run = Kestrune(command);
      EXPECT_EQ(run.code, 1u) << Narrow(command);
      EXPECT_NE(run.err.find("Work"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(Exists(settings));
    EXPECT_EQ(Registered(L"Work"), Profile(L"Work"));
  }

  // A shortcut of the name that starts another program stays: the question gets No.
  const shell::Shortcut other{L"C:\\windows\\notepad.exe", L"", L"C:\\"};
  shell::SaveShortcut(Link(L"Work"), other);
  const Outcome taken = Kestrune(L"/shortcut Work");
  EXPECT_EQ(taken.code, 1u);
  EXPECT_NE(taken.err.find("(answered No)"), std::string::npos) << taken.err;
  EXPECT_EQ(shell::LoadShortcut(Link(L"Work")).target, other.target);

  // Without Opera.exe the creation fails (3) before anything is made.
  ASSERT_TRUE(DeleteFileW((dir + L"Opera.exe").c_str()));
  const Outcome failed = Kestrune(L"/create Home");
  EXPECT_EQ(failed.code, 3u);
  EXPECT_NE(failed.err.find("Opera.exe"), std::string::npos) << failed.err;
  EXPECT_FALSE(Exists(Profile(L"Home")));
  EXPECT_EQ(Registered(L"Home"), L"");
}

// An install that refuses writes: the start-up question gets No, so every command that writes
// there is refused with the window's words; reading goes on.
TEST_F(CommandLineRun, AnInstallThatRefusesWritesRefusesTheWritingCommands) {
  ASSERT_EQ(Kestrune(L"/create Work").code, 0u);
  const std::string list = Kestrune(L"/list").out;
  const auto before = Tree(dir);
  LockedInstall locked(dir);
  ASSERT_TRUE(locked.applied());
  const std::string refusal = Text(lang::Msg::ReadOnlyLead, DisplayPath(dir), lang::Msg::ReadOnlyTail);
  for (const wchar_t* command : {L"/create Home", L"/rename Work Job", L"/delete Work"}) {
    SCOPED_TRACE(Narrow(command));
    const Outcome run = Kestrune(command);
    EXPECT_EQ(run.code, 1u);
    EXPECT_NE(run.err.find("(answered No)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
  }
  const Outcome listed = Kestrune(L"/list");
  EXPECT_EQ(listed.code, 0u) << listed.err;
  EXPECT_EQ(listed.out, list);
  locked.Release();
  EXPECT_EQ(Tree(dir), before);
}

// A deletion asked for on the command line answers the window's questions with Yes: what another
// profile uses inside the folder is handed over to it, and an entry whose folder is gone goes.
TEST_F(CommandLineRun, DeleteHandsOverWhatOthersUseAndRemovesTheEntryOfAFolderThatIsGone) {
  ASSERT_TRUE(trash.Available());
  ASSERT_EQ(Kestrune(L"/create Work").code, 0u);
  ASSERT_EQ(Kestrune(L"/create Home").code, 0u);
  testfiles::WriteBytes(Profile(L"Work") + L"\\Work.adr", "Opera Hotlist version 2.0\r\nWork's own\r\n");
  IniFile(Profile(L"Home") + L"\\Opera6.ini").WriteString(L"User Prefs", L"Hot List File Ver2", Profile(L"Work") + L"\\Work.adr");

  const Outcome handedOver = Kestrune(L"/delete Work");
  EXPECT_EQ(handedOver.code, 0u) << handedOver.err;
  EXPECT_NE(handedOver.out.find("(answered Yes)"), std::string::npos) << handedOver.out;
  EXPECT_FALSE(Exists(Profile(L"Work")));
  EXPECT_EQ(Registered(L"Work"), L"");
  const std::wstring moved = IniFile(Profile(L"Home") + L"\\Opera6.ini").ReadString(L"User Prefs", L"Hot List File Ver2", L"");
  EXPECT_EQ(moved.rfind(Profile(L"Home") + L"\\", 0), 0u) << Narrow(moved);
  EXPECT_EQ(testfiles::ReadBytes(moved), "Opera Hotlist version 2.0\r\nWork's own\r\n");

  testfiles::RemoveFolder(Profile(L"Home") + L"\\");
  const Outcome gone = Kestrune(L"/delete Home");
  EXPECT_EQ(gone.code, 0u) << gone.err;
  EXPECT_NE(gone.out.find("(answered Yes)"), std::string::npos) << gone.out;
  EXPECT_EQ(Registered(L"Home"), L"");
}

}  // namespace
}  // namespace kestrune::testing

namespace kestrune::testing {
namespace {

// A backup and its restore from the command line: the archive, a restore under the archived name
// refused while it is taken, then under another name with its shortcut; a damaged archive is
// refused (1), a missing one fails (3), and the commands' arguments are checked (2).
TEST_F(CommandLineRun, BacksUpAndRestores) {
  ASSERT_EQ(Kestrune(L"/create Home").code, 0u);
  const std::string bookmarks = "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=mine\r\n";
  testfiles::WriteBytes(Profile(L"Home") + L"\\Home.adr", bookmarks);
  const std::wstring archive = dir + L"Home backup.zip";
  EXPECT_RUN(Kestrune(L"/backup Home \"" + archive + L"\""), 0,
             Text(lang::Msg::BackedUpLead, L"Home", lang::Msg::BackedUpTail) + "\r\n" + Narrow(archive) + "\r\n", "");
  ASSERT_TRUE(Exists(archive));

  // The archived name is taken: refused, nothing made.
  const std::string registry = testfiles::ReadBytes(dir + L"Profiles.ini");
  const Outcome taken = Kestrune(L"/restore \"" + archive + L"\"");
  EXPECT_EQ(taken.code, 1u) << taken.err;
  EXPECT_EQ(testfiles::ReadBytes(dir + L"Profiles.ini"), registry);

  EXPECT_RUN(Kestrune(L"/restore \"" + archive + L"\" Work /shortcut"), 0,
             Text(lang::Msg::RestoredLead, L"Work", lang::Msg::RestoredTail) + "\r\n", "");
  EXPECT_EQ(testfiles::ReadBytes(Profile(L"Work") + L"\\Work.adr"), bookmarks);
  EXPECT_EQ(Registered(L"Work"), Profile(L"Work"));
  EXPECT_EQ(shell::LoadShortcut(Link(L"Work")).arguments, L"\"" + Profile(L"Work") + L"\\Opera6.ini\"");

  std::string damaged = testfiles::ReadBytes(archive);
  damaged.resize(damaged.size() - 30);
  testfiles::WriteBytes(dir + L"damaged.zip", damaged);
  const Outcome refused = Kestrune(L"/restore \"" + dir + L"damaged.zip\" Other");
  EXPECT_EQ(refused.code, 1u) << refused.err;
  EXPECT_EQ(refused.err.rfind(Text(lang::Msg::NotABackup), 0), 0u) << refused.err;
  EXPECT_FALSE(Exists(Profile(L"Other")));

  const Outcome unwritable = Kestrune(L"/backup Home \"" + dir + L"no such folder\\x.zip\"");
  EXPECT_EQ(unwritable.code, 3u) << unwritable.err;
  EXPECT_EQ(Kestrune(L"/backup Home").code, 2u);
  EXPECT_EQ(Kestrune(L"/backup Nobody \"" + archive + L"\"").code, 1u);
}

}  // namespace
}  // namespace kestrune::testing
