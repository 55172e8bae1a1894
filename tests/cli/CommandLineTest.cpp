// The command line read into one request: every command, its arguments and switches, the quoting,
// and each kind of usage error.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"

namespace {

using namespace kestrune::cli;

// Checks how ParseCommandLine turns a whole command line into one Request, with one table of lines
// that must parse and one of lines that must be refused. The first test compares the command and
// the values read from the line, and expects Problem::None. The second expects Command::Wrong
// together with the problem, the word at fault and the command that the first word named. No state
// passes from one row to the next, so rows can be added or reordered freely. Narrow casts each
// wide character to one byte and only labels failures, so the lines in the tables should stay
// plain ASCII to be readable there.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

TEST(CommandLine, ReadsEveryCommandWithItsArguments) {
  // Every column is compared for every row. An empty string therefore means that the field must
  // stay empty, not that the row leaves it unchecked.
  struct Case {
    const wchar_t* line;
    Command command;
    const wchar_t *name, *newName, *file, *from;
    bool copyAll, cache, shortcut;
  };
  // The meaning of an argument's position depends on the command. "/backup Work C:\w.zip" reads
  // the name first and the file second, while "/restore C:\w.zip Home" reads the file first and
  // takes the name as an optional second argument.
  const Case cases[] = {
      {L"", Command::Window, L"", L"", L"", L"", false, false, false},
      {L" \t ", Command::Window, L"", L"", L"", L"", false, false, false},
      {L"/list", Command::List, L"", L"", L"", L"", false, false, false},
      {L"/LIST", Command::List, L"", L"", L"", L"", false, false, false},
      {L"/?", Command::Usage, L"", L"", L"", L"", false, false, false},
      {L"/create Work", Command::Create, L"Work", L"", L"", L"", false, false, false},
      {L"/create \"My Work\" /from Home /copy-all", Command::Create, L"My Work", L"", L"", L"Home", true, false, false},
      // Switches stand anywhere after the command, in any letter case.
      {L"/create /Copy-All /FROM \"Old Home\" Work", Command::Create, L"Work", L"", L"", L"Old Home", true, false, false},
      {L"/create Work /from Opera", Command::Create, L"Work", L"", L"", L"Opera", false, false, false},
      // An empty name is the name checks' to refuse, as in the window.
      {L"/create \"\"", Command::Create, L"", L"", L"", L"", false, false, false},
      // A quoted word is an argument even when it starts with a slash.
      {L"/create \"/x\"", Command::Create, L"/x", L"", L"", L"", false, false, false},
      {L"/rename Work \"Work 2\"", Command::Rename, L"Work", L"Work 2", L"", L"", false, false, false},
      {L"/delete Work", Command::Delete, L"Work", L"", L"", L"", false, false, false},
      {L"/start Opera", Command::Start, L"Opera", L"", L"", L"", false, false, false},
      {L"/shortcut Work", Command::Shortcut, L"Work", L"", L"", L"", false, false, false},
      {L"/backup Work \"C:\\Back ups\\work.zip\" /cache", Command::Backup, L"Work", L"", L"C:\\Back ups\\work.zip", L"",
       false, true, false},
      {L"/backup Work C:\\w.zip", Command::Backup, L"Work", L"", L"C:\\w.zip", L"", false, false, false},
      {L"/restore C:\\w.zip", Command::Restore, L"", L"", L"C:\\w.zip", L"", false, false, false},
      {L"/restore C:\\w.zip Home /shortcut", Command::Restore, L"Home", L"", L"C:\\w.zip", L"", false, false, true},
      // A backslash before the closing quote belongs to the word.
      {L"/grant-access \"C:\\Program Files\\Opera\\\"", Command::GrantAccess, L"", L"", L"C:\\Program Files\\Opera\\", L"",
       false, false, false},
  };
  for (const Case& c : cases) {
    // The line itself labels a failure. The checks below are EXPECTs, so one wrong field hides
    // neither the other fields nor the later rows.
    SCOPED_TRACE(Narrow(c.line));
    const Request r = ParseCommandLine(c.line);
    EXPECT_EQ(r.command, c.command);
    EXPECT_EQ(r.problem, Problem::None);
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.newName, c.newName);
    EXPECT_EQ(r.file, c.file);
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.copyAll, c.copyAll);
    EXPECT_EQ(r.cache, c.cache);
    EXPECT_EQ(r.shortcut, c.shortcut);
  }
}

TEST(CommandLine, NamesTheWordOfEachUsageError) {
  struct Case {
    const wchar_t* line;
    Problem problem;
    // For a missing argument this is the word that lacks it: "/create" alone reports "/create",
    // but "/create Work /from" reports "/from". For an extra argument it is the first word too
    // many, so "/restore a.zip Home More" reports "More".
    const wchar_t* word;
    Command named;  // what the first word names: the one-time fix keeps its own exit codes
  };
  // An empty quoted word counts as missing for /grant-access, although the first table lets
  // /create accept one as an empty name. A switch is not taken as the value of the switch before
  // it, so "/from /copy-all" leaves /from without its argument.
  const Case cases[] = {
      {L"/lists", Problem::UnknownCommand, L"/lists", Command::Window},
      {L"/", Problem::UnknownCommand, L"/", Command::Window},
      {L"Work", Problem::UnknownCommand, L"Work", Command::Window},
      {L"\"/list\"", Problem::UnknownCommand, L"/list", Command::Window},  // quoted: an argument, not a command
      {L"/create", Problem::MissingArgument, L"/create", Command::Create},
      {L"/create /copy-all", Problem::MissingArgument, L"/create", Command::Create},
      {L"/create Work /from", Problem::MissingArgument, L"/from", Command::Create},
      {L"/create Work /from /copy-all", Problem::MissingArgument, L"/from", Command::Create},
      {L"/rename Work", Problem::MissingArgument, L"/rename", Command::Rename},
      {L"/backup Work", Problem::MissingArgument, L"/backup", Command::Backup},
      {L"/restore", Problem::MissingArgument, L"/restore", Command::Restore},
      {L"/delete", Problem::MissingArgument, L"/delete", Command::Delete},
      {L"/start", Problem::MissingArgument, L"/start", Command::Start},
      {L"/shortcut", Problem::MissingArgument, L"/shortcut", Command::Shortcut},
      {L"/grant-access \"\"", Problem::MissingArgument, L"/grant-access", Command::GrantAccess},
      {L"/grant-access C:\\Program Files\\Opera", Problem::ExtraArgument, L"Files\\Opera", Command::GrantAccess},
      {L"/delete Work Home", Problem::ExtraArgument, L"Home", Command::Delete},
      {L"/delete My Work", Problem::ExtraArgument, L"Work", Command::Delete},  // unquoted blanks: two names
      {L"/list Work", Problem::ExtraArgument, L"Work", Command::List},
      {L"/restore a.zip Home More", Problem::ExtraArgument, L"More", Command::Restore},
      {L"/delete Work /copy-all", Problem::UnknownSwitch, L"/copy-all", Command::Delete},  // a switch of another command
      {L"/create Work /cache", Problem::UnknownSwitch, L"/cache", Command::Create},
      {L"/backup Work w.zip /shortcut", Problem::UnknownSwitch, L"/shortcut", Command::Backup},
      {L"/create Work /form Home", Problem::UnknownSwitch, L"/form", Command::Create},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.line));
    const Request r = ParseCommandLine(c.line);
    // A refused line gives Wrong whatever its first word was, so a caller that needs the intended
    // command has to look at `named`.
    EXPECT_EQ(r.command, Command::Wrong);
    EXPECT_EQ(r.problem, c.problem);
    EXPECT_EQ(r.word, c.word);
    // Window is the expected value where the first word names no command, as in "/lists" or
    // "Work". Here it does not mean that the window was asked for, since `command` is Wrong.
    EXPECT_EQ(r.named, c.named);
  }
}

}  // namespace
