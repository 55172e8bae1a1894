// Telling from a process's program and command line whether the browser runs with a profile.
#include <gtest/gtest.h>

#include "registry/ProfileFiles.h"
#include "registry/RunningProfiles.h"

using namespace kestrune::registry;

namespace {

// Keeps just the low byte of each wide character, so text beyond ASCII is garbled; here it feeds
// failure messages and traces, not comparisons.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// The blank in this path matters: an unquoted path below it falls into several arguments. It has
// no closing backslash, so what is appended has to start with one.
const std::wstring kBrowser = L"C:\\Program Files\\Opera";
const std::wstring kWork = kBrowser + L"\\Profiles\\Work\\Opera6.ini";

const std::wstring kHome = kBrowser + L"\\Profiles\\Home\\Opera6.ini";

// The fields are the browser's program, the settings files that count as the profile's, whether
// this is the default install, and the browser folder, against which relative arguments are read
// when the process's working folder is unknown.
ProfileQuery Work() { return {kBrowser + L"\\Opera.exe", {kWork}, false, kBrowser}; }
ProfileQuery Home() { return {kBrowser + L"\\Opera.exe", {kHome}, false, kBrowser}; }
// The true makes a browser started without any settings file count for this query; with false, as
// in the two above, such a browser does not match.
ProfileQuery DefaultInstall() { return {kBrowser + L"\\Opera.exe", {kBrowser + L"\\Opera6.ini"}, true, kBrowser}; }

// The system's lookup of long names over a small disk: these files exist, and these names are
// the short names of folders on their way.
std::wstring FakeLongPath(const std::wstring& full) {
  // Built on the first call from the constants above, so a settings file that a test wants found
  // on the disk must be added here.
  static const std::wstring files[] = {kBrowser + L"\\Opera.exe", kBrowser + L"\\Opera6.ini", kWork, kHome};
  // The short names must be in capitals, because they are compared with the upper-case text that
  // ComparablePath gives.
  static const std::pair<std::wstring, std::wstring> shortNames[] = {{L"PROGRA~1", L"Program Files"}, {L"HOME~1", L"Home"}};
  std::wstring out, part;
  // Runs one step past the last character so that the final part, which no backslash follows, is
  // handled like the others.
  for (size_t i = 0; i <= full.size(); ++i) {
    if (i < full.size() && full[i] != L'\\') {
      part += full[i];
      continue;
    }
    // Parts are replaced one at a time: C:\Progra~1\Opera becomes C:\Program Files\Opera, since
    // Progra~1 in capitals equals the first short name. A part without an entry stays as it was
    // written.
    for (const auto& [shortName, longName] : shortNames)
      if (ComparablePath(part, L"") == shortName) part = longName;
    // The backslash is put back only where one was read, so a path that ends without one stays
    // that way.
    out += part + (i < full.size() ? L"\\" : L"");
    part.clear();
  }
  // A path exists here if it is one of the files or a folder above one. Both sides are brought to
  // one form first, so letter case does not matter.
  for (const std::wstring& file : files) {
    const std::wstring f = ComparablePath(file, L""), o = ComparablePath(out, L"");
    // The backslash added to the prefix makes it end at a whole folder name: C:\Program
    // Files\Opera is found, C:\Program Files\Op is not.
    if (f == o || f.compare(0, o.size() + 1, o + L"\\") == 0) return out;
  }
  // Tells the caller that the path is not on the disk, even if some folders above it are; those
  // have to be looked up by themselves.
  return L"";
}

// Each command line is asked about twice, for Work and for the default install. Both may be false,
// when another program runs or a settings file of neither is named, but no row expects both to be
// true.
TEST(RunningProfiles, CommandLinesThatNameTheProfile) {
  struct Case {
    const wchar_t* program;  // as the system reports it; empty: not readable
    const wchar_t* commandLine;
    bool work;     // runs the profile Work
    bool opera;    // runs the default install
    const char* why;
  };
  // An argument ending in .ini decides the matter even if it fits no profile. The unquoted
  // \Program Files\... splits into \Program and Files\Opera\Profiles\Work\Opera6.ini; the second
  // is a settings file in the wrong place, so neither query matches. Opera6.ini.bak is no settings
  // file, so that browser counts as the default install's.
  const Case cases[] = {
      {L"C:\\Program Files\\Opera\\Opera.exe", L"\"C:\\Program Files\\Opera\\Opera.exe\" \"C:\\Program Files\\Opera\\Profiles\\Work\\Opera6.ini\"",
       true, false, "quoted, as the shortcut starts it"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe C:\\Progra~1\\Opera\\Profiles\\Work\\Opera6.ini", true, false,
       "a short name, in its long form"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera C:\\Program\" \"Files\\Opera\\Profiles\\Work\\Opera6.ini", true, false,
       "quotes inside the argument"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe /nosplash \"C:\\Program Files\\Opera\\Profiles\\Work\\Opera6.ini\" http://example.com/",
       true, false, "extra arguments around it"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe Profiles\\Work\\Opera6.ini", true, false,
       "relative to the browser folder"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe .\\Profiles\\Home\\..\\Work\\\\Opera6.ini", true, false,
       "relative, with . and .. and a doubled backslash"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe \\Program Files\\Opera\\Profiles\\Work\\Opera6.ini", false, false,
       "unquoted with a blank: two arguments, neither the file"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe \"\\Program Files\\Opera\\Profiles\\Work\\Opera6.ini\"", true, false,
       "from the root of the browser's drive"},
      {L"c:\\PROGRAM FILES\\opera\\OPERA.EXE", L"opera \"c:\\program files\\OPERA\\profiles\\WORK\\opera6.INI\"", true, false,
       "another letter case"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe C:/Program Files/Opera/Profiles/Work/Opera6.ini.", false, false,
       "forward slashes, unquoted blank: split"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe \"C:/Program Files/Opera/Profiles/Work/Opera6.ini.\"", true, false,
       "forward slashes and a trailing dot, as the system reads them"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe \"C:\\Program Files\\Opera\\Profiles\\Work2\\Opera6.ini\"", false, false,
       "another profile whose name starts like it"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe \"C:\\Program Files\\Opera\\Profiles\\Work\\Opera6.ini.bak\"", false, true,
       "another file, no settings file: the default install's"},
      {L"C:\\Other\\Opera.exe", L"\"C:\\Other\\Opera.exe\" \"C:\\Program Files\\Opera\\Profiles\\Work\\Opera6.ini\"", false, false,
       "another install's browser"},
      {L"C:\\Program Files\\Opera\\OperaX.exe", L"OperaX.exe \"C:\\Program Files\\Opera\\Profiles\\Work\\Opera6.ini\"", false, false,
       "another program of the folder"},
      {L"", L"\"C:\\Program Files\\Opera\\Opera.exe\" \"C:\\Program Files\\Opera\\Profiles\\Work\\Opera6.ini\"", true, false,
       "program path unreadable: the first argument"},
      {L"", L"Opera.exe Profiles\\Work\\Opera6.ini", true, false, "program unreadable and relative"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"", false, false, "command line unreadable: not known to run either"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"\"C:\\Program Files\\Opera\\Opera.exe\"", false, true, "no settings file"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe http://example.com/a.html", false, true, "only an address"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe \"C:\\Program Files\\Opera\\Opera6.ini\"", false, true,
       "the default install's file named"},
      {L"C:\\Program Files\\Opera\\Opera.exe", L"Opera.exe D:\\Elsewhere\\Mine.INI", false, false,
       "a settings file of no profile known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The working folder is left unreadable in all these rows, so relative arguments are taken
    // from the browser folder; the next test varies the folder.
    const BrowserProcess p{c.program, c.commandLine, L""};
    EXPECT_EQ(RunsProfile(p, Work(), FakeLongPath), c.work) << Narrow(c.commandLine);
    EXPECT_EQ(RunsProfile(p, DefaultInstall(), FakeLongPath), c.opera) << Narrow(c.commandLine);
  }
}

// The same argument can name different files, depending on the working folder, so here all three
// queries are put to each process.
TEST(RunningProfiles, WaysOfStartingTheBrowser) {
  const std::wstring program = kBrowser + L"\\Opera.exe", quoted = L"\"" + program + L"\"";
  struct Case {
    std::wstring program;  // empty: not readable
    std::wstring commandLine;
    std::wstring folder;   // its working folder; empty: not readable
    bool home, work, opera;
    const char* why;
  };
  // Opera6.ini is Home's file when started in Profiles\Home, and the default install's when
  // started in the browser folder. A folder that can be read is used even if the result fits
  // nothing: Profiles\Home\Opera6.ini from Profiles\Work lies below Work, and the browser folder
  // is not tried instead. With the program unreadable, C:\Program Files\Opera\Opera.exe has to be
  // found in the unquoted line by what is on the disk.
  const Case cases[] = {
      {program, quoted + L" Opera6.ini", kBrowser + L"\\Profiles\\Home\\", true, false, false,
       "started in the profile's folder, the folder as the system keeps it"},
      {program, quoted + L" Opera6.ini", kBrowser, false, false, true, "started in the browser folder: the default install's file"},
      {program, quoted + L" Opera6.ini", L"", false, false, true, "working folder unreadable: the browser folder"},
      {program, quoted + L" Profiles\\Home\\Opera6.ini", kBrowser + L"\\Profiles\\Work", false, false, false,
       "relative to another folder: names no profile's file"},
      {program, quoted + L" ..\\Profiles\\Home\\Opera6.ini", kBrowser + L"\\Plugins", true, false, false, "relative with .."},
      {program, quoted + L" ..\\Opera6.ini", kBrowser + L"\\Plugins", false, false, true, "the default install's file with .."},
      {L"C:\\PROGRA~1\\Opera\\Opera.exe", L"C:\\PROGRA~1\\Opera\\Opera.exe Profiles\\Home\\Opera6.ini", kBrowser, true, false, false,
       "the program by its short name"},
      {program, quoted + L" \"" + kBrowser + L"\\Profiles\\HOME~1\\Opera6.ini\"", kBrowser, true, false, false,
       "the argument by a short name"},
      {program, quoted + L" C:\\PROGRA~1\\Opera\\Opera6.ini", kBrowser, false, false, true, "the default install's file by a short name"},
      {program, program + L" Profiles\\Home\\Opera6.ini", kBrowser, true, false, false, "the program unquoted with blanks"},
      {L"", program + L" Profiles\\Home\\Opera6.ini", kBrowser, true, false, false,
       "unquoted with blanks, program unreadable: found as the system finds it"},
      {L"", program, kBrowser, false, false, true, "unquoted with blanks and no argument"},
      {L"", kBrowser + L"\\Opera Profiles\\Home\\Opera6.ini", kBrowser, true, false, false,
       "no \".exe\", as the system adds it"},
      {L"", L"Opera.exe Opera6.ini", kBrowser + L"\\Profiles\\Home", true, false, false,
       "program unreadable and relative, from the profile's folder"},
      {L"", L"C:\\Program Files\\Other\\Opera.exe Profiles\\Home\\Opera6.ini", kBrowser, false, false, false,
       "unquoted with blanks: another install's browser"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const BrowserProcess p{c.program, c.commandLine, c.folder};
    // The lookup is passed to every query, since both the rows' program paths and their arguments
    // may hold short names.
    EXPECT_EQ(RunsProfile(p, Home(), FakeLongPath), c.home) << Narrow(c.commandLine);
    EXPECT_EQ(RunsProfile(p, Work(), FakeLongPath), c.work) << Narrow(c.commandLine);
    EXPECT_EQ(RunsProfile(p, DefaultInstall(), FakeLongPath), c.opera) << Narrow(c.commandLine);
  }
}

TEST(RunningProfiles, ShortNamesOfTheProfileToLookFor) {
  // The install recorded its folder by its short name, and the settings file may not be there yet.
  const std::wstring shortBrowser = L"C:\\PROGRA~1\\Opera";
  // Opera.ini is not on the small disk, so a lookup of the whole path gives nothing. The match
  // depends on expanding the part that exists, Profiles\HOME~1 to Profiles\Home, and putting the
  // file name back.
  const ProfileQuery home{shortBrowser + L"\\Opera.exe", {shortBrowser + L"\\Profiles\\HOME~1\\Opera.ini"}, false, shortBrowser};
  const BrowserProcess browser{kBrowser + L"\\Opera.exe", L"Opera.exe \"" + kBrowser + L"\\Profiles\\Home\\opera.ini\"", kBrowser};
  EXPECT_TRUE(RunsProfile(browser, home, FakeLongPath));
  EXPECT_FALSE(RunsProfile(browser, home));  // without the system's lookup, another text
}

// RunsProfile answers false for an unreadable command line, which alone would look like a browser
// that is not running. WhetherRunning keeps the two apart by answering Unseen.
TEST(RunningProfiles, ABrowserWhoseCommandLineCannotBeReadMayRunAnyProfile) {
  const BrowserProcess work{kBrowser + L"\\Opera.exe", L"Opera.exe \"" + kWork + L"\"", L""};
  const BrowserProcess otherUser{L"", L"", L""};  // nothing could be read of it
  // The program is known to be this install's but not its arguments, so no profile can be ruled
  // out.
  const BrowserProcess isProtected{kBrowser + L"\\Opera.exe", L"", L""};
  const BrowserProcess byShortName{L"C:\\PROGRA~1\\Opera\\Opera.exe", L"", L""};
  // A readable program path is enough to rule this one out, although its command line is missing.
  const BrowserProcess otherInstall{L"C:\\Other\\Opera.exe", L"", L""};
  struct Case {
    std::vector<BrowserProcess> processes;
    Running work, home, opera;
    const char* why;
  };
  // Yes outranks Unseen, and Unseen outranks No, for each query by itself. With otherUser and work
  // together, Work is Yes, but Home stays Unseen because the unreadable browser may be running it.
  const Case cases[] = {
      {{}, Running::No, Running::No, Running::No, "no browser"},
      {{work}, Running::Yes, Running::No, Running::No, "one seen"},
      {{otherUser}, Running::Unseen, Running::Unseen, Running::Unseen, "another user's: every profile, the default install too"},
      {{isProtected}, Running::Unseen, Running::Unseen, Running::Unseen, "a protected one: its program alone"},
      {{byShortName}, Running::Unseen, Running::Unseen, Running::Unseen, "the browser's program by its short name"},
      {{otherInstall}, Running::No, Running::No, Running::No, "another install's browser"},
      {{otherUser, work}, Running::Yes, Running::Unseen, Running::Unseen, "one seen wins over one unseen, whatever the order"},
      {{work, otherUser}, Running::Yes, Running::Unseen, Running::Unseen, "seen first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(WhetherRunning(c.processes, Work(), FakeLongPath), c.work);
    EXPECT_EQ(WhetherRunning(c.processes, Home(), FakeLongPath), c.home);
    EXPECT_EQ(WhetherRunning(c.processes, DefaultInstall(), FakeLongPath), c.opera);
  }
}

TEST(RunningProfiles, EitherSettingsFileOfTheProfileCounts) {
  // The settings-file rule builds the path with forward slashes, and a profile of an earlier
  // edition has Opera.ini.
  ProfileQuery q = Work();
  // The mixed slashes must come out the same as the backslashes in kWork, or a profile's own
  // browser would go unnoticed.
  q.settingsFiles = {L"C:\\Program Files\\Opera\\Profiles/Work/Opera6.ini", L"C:\\Program Files\\Opera\\Profiles/Work/Opera.ini"};
  // No lookup is passed in this test, so the match must come from the text of the paths alone.
  EXPECT_TRUE(RunsProfile({kBrowser + L"\\Opera.exe", L"Opera.exe \"" + kWork + L"\"", L""}, q));
  EXPECT_TRUE(RunsProfile({kBrowser + L"\\Opera.exe", L"Opera.exe Profiles\\Work\\opera.ini", L""}, q));
  // Lying in the profile's folder is not enough; the file name has to be one of the two.
  EXPECT_FALSE(RunsProfile({kBrowser + L"\\Opera.exe", L"Opera.exe Profiles\\Work\\Other.ini", L""}, q));
}

TEST(RunningProfiles, SplittingFollowsTheSystemsRules) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> args;
  };
  // The first argument follows simpler rules than the rest: its closing quote ends it at once. So
  // "C:\x\Opera.exe""y" gives the program and then y, while "a""b" later in a line gives the
  // single argument a"b. Tabs separate arguments as blanks do.
  const Case cases[] = {
      {L"\"C:\\a b\\Opera.exe\" x", {L"C:\\a b\\Opera.exe", L"x"}},
      {L"C:\\a\\b\\Opera.exe   \"c d\"\te", {L"C:\\a\\b\\Opera.exe", L"c d", L"e"}},
      {L"p a\\\\\"b c\" d", {L"p", L"a\\b c", L"d"}},   // 2n backslashes, quote: n, quoting starts
      {L"p a\\\"b c", {L"p", L"a\"b", L"c"}},            // 2n+1: a literal quote
      {L"p a\\\\b", {L"p", L"a\\\\b"}},                  // backslashes alone stay
      {L"p \"a\"\"b\"", {L"p", L"a\"b"}},                // "" in quotes: one quote
      {L"p \"\"", {L"p", L""}},                          // an empty argument
      {L"\"C:\\x\\Opera.exe\"\"y\" z", {L"C:\\x\\Opera.exe", L"y", L"z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.line));
    EXPECT_EQ(SplitCommandLine(c.line), c.args);
  }
  // An unquoted program name with blanks: the shortest leading part that is a program.
  const auto program = [](const std::wstring& name) { return name == L"C:\\a b\\p" || name == L"C:\\a b\\p c"; };
  // C:\a is tried first and is no program, then C:\a b\p is one and is taken, though C:\a b\p c
  // would pass as well. What follows is split by the usual rules.
  EXPECT_EQ(SplitCommandLine(L"C:\\a b\\p c \"d e\"", program), (std::vector<std::wstring>{L"C:\\a b\\p", L"c", L"d e"}));
  EXPECT_EQ(SplitCommandLine(L"C:\\a b\\p", program), (std::vector<std::wstring>{L"C:\\a b\\p"}));
  // No leading part is a program, so the name ends at the first blank, as it does when no check is
  // passed.
  EXPECT_EQ(SplitCommandLine(L"C:\\a b\\q c", program), (std::vector<std::wstring>{L"C:\\a", L"b\\q", L"c"}));
}

TEST(RunningProfiles, PathsInOneForm) {
  // A network path is complete in itself, so the base folder is not put before it.
  EXPECT_EQ(ComparablePath(L"\\\\srv\\share\\Opera\\..\\x.ini", L"C:\\b"), L"\\\\SRV\\SHARE\\X.INI");
  EXPECT_EQ(ComparablePath(L"C:\\..\\..\\x", L"C:\\b"), L"C:\\X");  // not above the root
  EXPECT_EQ(ComparablePath(L"C:\\Opera\\", L"C:\\b"), L"C:\\OPERA");
  // A relative name is joined to the base, and capitals are formed beyond ASCII too, here for
  // Latin and Cyrillic letters.
  EXPECT_EQ(ComparablePath(L"\u00e4\u00f6\u044f.ini", L"C:\\b"), L"C:\\B\\\u00c4\u00d6\u042f.INI");
  EXPECT_TRUE(SamePath(L"C:\\Opera\\Profiles\\\u00c9t\u00e9\\Opera6.ini", L"c:\\opera\\profiles\\\u00e9T\u00c9\\opera6.ini", L""));
  // Two empty paths are equal as text but must not count as the same file, or two missing paths
  // would match.
  EXPECT_FALSE(SamePath(L"", L"", L"C:\\b"));
}

TEST(ProfileFiles, WhichShortcutsStartAProfile) {
  const std::wstring browser = L"C:\\Program Files\\Opera", file = browser + L"\\Profiles\\Work\\Opera6.ini";
  // What ShortcutFor writes must be recognized by StartsProfile, so a change to the form of one
  // has to suit the other.
  EXPECT_TRUE(StartsProfile(ShortcutFor(browser, file), browser, file));
  EXPECT_TRUE(StartsProfile({L"c:\\program files\\opera\\OPERA.EXE", L"profiles\\work\\opera6.ini", browser}, browser, file));
  EXPECT_FALSE(StartsProfile(ShortcutFor(browser, browser + L"\\Profiles\\Work2\\Opera6.ini"), browser, file));
  EXPECT_FALSE(StartsProfile({L"C:\\Other\\Opera.exe", L"\"" + file + L"\"", browser}, browser, file));
  // Without an argument the shortcut names no settings file, so it does not belong to the profile.
  EXPECT_FALSE(StartsProfile({browser + L"\\Opera.exe", L"", browser}, browser, file));
}

TEST(ProfileFiles, TheOwnButtonFileGoesOnlyWhenNoOtherProfileNamesIt) {
  const std::wstring dir = L"C:\\Opera\\Buttons";
  const ButtonFileName shared{dir, L"standard.ini"};
  struct Case {
    ButtonFileName own;
    std::vector<ButtonFileName> others;
    const wchar_t* expected;
    const char* why;
  };
  // The file must be named after the profile, as in Work_buttons.ini, and no other profile may
  // name the same file in the same folder. Folders are compared regardless of letter case and a
  // closing backslash, but the path returned keeps the spelling it was given.
  const Case cases[] = {
      {{dir, L"Work_buttons.ini"}, {shared}, L"C:\\Opera\\Buttons\\Work_buttons.ini", "its own"},
      {{dir, L"work_BUTTONS.ini"}, {shared}, L"C:\\Opera\\Buttons\\work_BUTTONS.ini", "another letter case"},
      {{dir, L"standard.ini"}, {}, L"", "a shared file is no profile's own"},
      {{dir, L"Work2_buttons.ini"}, {}, L"", "another profile's"},
      {{dir, L"Work_buttons.ini"}, {{L"c:\\opera\\buttons\\", L"WORK_buttons.ini"}}, L"", "another profile names it too"},
      {{L"C:\\Other", L"Work_buttons.ini"}, {{dir, L"Work_buttons.ini"}}, L"C:\\Other\\Work_buttons.ini", "one of that name elsewhere"},
      {{L"", L"Work_buttons.ini"}, {}, L"", "no button folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(OwnButtonFileToRecycle(L"Work", c.own, c.others), c.expected);
  }
}

}  // namespace
