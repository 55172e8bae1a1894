// Values that point inside a profile's folder, in every form a settings file may write a path.
#include <gtest/gtest.h>

#include "registry/References.h"

using namespace kestrune;
using namespace kestrune::registry;

namespace {

// Anything outside ASCII becomes a question mark, so the result serves only for traces, failure
// messages and the like; the comparisons below work on the wide strings themselves.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

// Relative values are resolved against this folder. Both profile folders below lie inside it, so a
// relative value can stay relative when it moves from one to the other.
const std::wstring kBase = L"C:\\Opera";
const std::wstring kHome = L"C:\\Opera\\Profiles\\Home";
const std::wstring kWork = L"C:\\Opera\\Profiles\\Work";

// 8.3 names as the system would spell them out.
std::wstring FakeLongPath(std::wstring path) {
  // Stands in for the system's lookup, so the tests need no such folders on the disk and no drive
  // that creates short names. The search is case-sensitive and replaces the text wherever it
  // occurs.
  for (const auto& [from, to] : {std::pair<std::wstring, std::wstring>{L"PROGRA~1", L"Program Files"}, {L"HOMESW~1", L"Home Sweet"}}) {
    // Each search starts again from the front; it ends because neither long name contains its
    // short one.
    for (size_t at; (at = path.find(from)) != std::wstring::npos;) path.replace(at, from.size(), to);
  }
  return path;
}

// Runs both halves in turn: PointsInside decides whether and where the value enters the folder,
// and MovedValue writes that place anew for the folder `to`. An empty result means the value
// points elsewhere and is to be left alone.
std::optional<std::wstring> Moved(const std::wstring& value, const std::wstring& folder = kHome,
                                  const std::wstring& to = kWork, const std::wstring& base = kBase) {
  const auto place = PointsInside(value, folder, base, FakeLongPath);
  if (!place) return std::nullopt;
  return MovedValue(*place, to, base);
}

// Matching ignores how the folder is spelt, but the answer keeps the kind of value it was given:
// full, relative or URL.
TEST(References, EveryFormOfAPathIntoTheFolderMovesWithIt) {
  struct Case {
    const wchar_t* value;
    const wchar_t* moved;  // null: not inside the folder
  };
  // The part naming the folder is written afresh and the rest is copied. For example,
  // "..\Opera\Profiles\Home\Mail" resolves against C:\Opera to C:\Opera\Profiles\Home\Mail and
  // comes back as Profiles\Work\Mail. In the URL with escapes, H%6Fme must be decoded to match
  // Home, while a%20b lies behind the folder and keeps its escape.
  const Case cases[] = {
      {L"C:\\Opera\\Profiles\\Home\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},
      {L"C:\\Opera\\Profiles\\Home", L"C:\\Opera\\Profiles\\Work"},
      {L"C:\\Opera\\Profiles\\Home\\", L"C:\\Opera\\Profiles\\Work\\"},                   // a trailing backslash stays
      {L"c:\\OPERA\\profiles\\hOME\\Cache4", L"C:\\Opera\\Profiles\\Work\\Cache4"},       // letter case
      {L"C:/Opera/Profiles/Home/Contacts.adr", L"C:\\Opera\\Profiles\\Work/Contacts.adr"},  // the rest as written
      {L"C:\\Opera\\\\Profiles\\Home\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},         // a doubled separator
      {L"C:\\Opera\\Profiles\\.\\Home\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},
      {L"C:\\Opera\\Profiles\\Kid\\..\\Home\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},
      {L"C:\\Opera\\Profiles\\Home.\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},          // the system drops the dot
      {L"C:\\Opera\\Profiles\\Home\\x\\..\\Mail", L"C:\\Opera\\Profiles\\Work\\x\\..\\Mail"},
      {L"Profiles\\Home\\console", L"Profiles\\Work\\console"},                           // relative to the browser
      {L".\\Profiles\\Home", L"Profiles\\Work"},
      {L"..\\Opera\\Profiles\\Home\\Mail", L"Profiles\\Work\\Mail"},
      {L"\\Opera\\Profiles\\Home\\Mail", L"C:\\Opera\\Profiles\\Work\\Mail"},             // the browser's drive
      {L"C:Profiles\\Home\\Mail", L"Profiles\\Work\\Mail"},                               // that drive's folder
      {L"file:///C:/Opera/Profiles/Home/start.html", L"file:///C:/Opera/Profiles/Work/start.html"},
      {L"file://localhost/C:/Opera/Profiles/Home/start.html", L"file://localhost/C:/Opera/Profiles/Work/start.html"},
      {L"FILE:///c:/opera/profiles/H%6Fme/a%20b.html", L"FILE:///C:/Opera/Profiles/Work/a%20b.html"},  // escapes
      {L"file:/C:/Opera/Profiles/Home", L"file:/C:/Opera/Profiles/Work"},
      {L"C:\\Opera\\Profiles\\Home2\\Mail", nullptr},  // only starts like it
      {L"C:\\Opera\\Profiles\\Home2", nullptr},
      {L"C:\\Opera\\Profiles\\Home.adr", nullptr},
      {L"C:\\Opera\\Profiles\\Home\\..\\Kid\\Mail", nullptr},
      {L"file:///C:/Opera/Profiles/Home2/start.html", nullptr},
      {L"C:\\Opera\\Profiles", nullptr},
      {L"D:\\Opera\\Profiles\\Home\\Mail", nullptr},
      {L"Home\\Mail", nullptr},                          // C:\Opera\Home
      {L"X C:\\Opera\\Profiles\\Home\\Mail", nullptr},   // not at the start
      {L"Opera - Home", nullptr},
      {L"http://home.example.com/Profiles/Home", nullptr},
      {L"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.value));
    const auto got = Moved(c.value);
    if (!c.moved) {
      // The message is evaluated only when the check fails, that is when there is a value, so
      // reading it here is well defined.
      EXPECT_FALSE(got.has_value()) << Narrow(*got);
    } else {
      // Has to end the test on failure, since the next line reads the value.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.moved);
    }
  }
  // A relative value into a folder that moves out from below the browser folder names it in full.
  EXPECT_EQ(Moved(L"Profiles\\Home\\Mail", kHome, L"D:\\Moved"), std::wstring(L"D:\\Moved\\Mail"));
  // The folder written with a trailing backslash, the new one too; network paths.
  EXPECT_EQ(Moved(L"C:\\Opera\\Profiles\\Home\\Mail", kHome + L"\\", kWork + L"\\"), std::wstring(kWork + L"\\Mail"));
  // Server names compare without regard to letter case too: SRV in the folder matches srv in the
  // value.
  EXPECT_EQ(Moved(L"\\\\srv\\share\\Profiles\\Home\\Mail", L"\\\\SRV\\share\\Profiles\\Home", L"\\\\srv\\share\\Profiles\\W"),
            std::wstring(L"\\\\srv\\share\\Profiles\\W\\Mail"));
  EXPECT_EQ(Moved(L"file://srv/share/Profiles/Home/x.html", L"\\\\srv\\share\\Profiles\\Home", L"\\\\srv\\share\\Profiles\\W"),
            std::wstring(L"file://srv/share/Profiles/W/x.html"));
}

// Either the value or the profile's folder may hold 8.3 names, so both have to be expanded before
// they are compared.
TEST(References, ShortNamesAreSpeltOutOnBothSides) {
  const std::wstring base = L"C:\\Program Files\\Opera";
  const std::wstring home = L"C:\\Program Files\\Opera\\Profiles\\Home Sweet";
  const std::wstring to = L"C:\\Program Files\\Opera\\Profiles\\Work";
  EXPECT_EQ(Moved(L"C:\\PROGRA~1\\Opera\\Profiles\\HOMESW~1\\Mail", home, to, base), std::wstring(to + L"\\Mail"));
  // The reverse of the case above: here the folder is the short one and the value is written in
  // full.
  EXPECT_EQ(Moved(L"C:\\Program Files\\Opera\\Profiles\\Home Sweet\\Mail", L"C:\\PROGRA~1\\Opera\\Profiles\\HOMESW~1", to, base),
            std::wstring(to + L"\\Mail"));
  // PROGRA~1 expands and matches, but Home is not Home Sweet. A folder name has to match as a
  // whole, not just its beginning.
  EXPECT_FALSE(Moved(L"C:\\PROGRA~1\\Opera\\Profiles\\Home\\Mail", home, to, base).has_value());
}

// PathOf joins the part behind the folder to the folder it is given, in the form the file system
// needs rather than the form the value was written in.
TEST(References, PathOfNamesTheFileOnTheDisk) {
  // No expansion of short names is passed here or below; these values hold none.
  const auto url = PointsInside(L"file:///C:/Opera/Profiles/Home/My%20Mail/", kHome, kBase, nullptr);
  ASSERT_TRUE(url.has_value());
  // The escape %20 is decoded to a blank, the slashes become backslashes and the one at the end is
  // dropped.
  EXPECT_EQ(PathOf(*url, kHome), kHome + L"\\My Mail");
  const auto rel = PointsInside(L"Profiles/Home/Home.adr", kHome, kBase, nullptr);
  ASSERT_TRUE(rel.has_value());
  EXPECT_EQ(PathOf(*rel, kHome), kHome + L"\\Home.adr");
  // A value that is the folder itself has nothing behind it, and the result gains no backslash.
  EXPECT_EQ(PathOf(*PointsInside(kHome, kHome, kBase, nullptr), kHome), kHome);
}

// Every section that holds such a value, a repeated one included, is rewritten where it stands;
// comments, other values and every other byte stay.
TEST(References, RepeatedSectionsAreRewrittenWhereTheyStand) {
  // Deliberately uneven: CRLF and bare LF line ends, a quoted value with blanks around its equals
  // sign, a section repeated in another letter case, a key repeated within one section, and no
  // line end after the last line.
  const std::string text =
      "Opera Preferences version 2.0\r\n"
      "[User Prefs]\r\n"
      "Hot List File Ver2=C:\\Opera\\Profiles\\Home\\Home.adr\r\n"
      "Title=Opera - Home\r\n"
      "[Mail]\n"
      "Mail Root Directory = \"C:\\Opera\\Profiles\\Home\\Mail\\\"\n"
      "; Old=C:\\Opera\\Profiles\\Home\\x\n"
      "[user prefs]\r\n"
      "Download Directory=c:/opera/profiles/home/dl\r\n"
      "Hot List File Ver2=C:\\Opera\\Profiles\\Home2\\x.adr\r\n"
      "Hot List File Ver2=C:\\Opera\\Profiles\\Home\\second.adr";
  ini::Document doc(text, ini::Latin1Charset());
  const std::vector<Reference> refs = ReferencesInto(doc, kHome, kBase, nullptr);
  std::vector<std::wstring> found;
  // Section names are taken as the file spells them, which tells the two User Prefs sections
  // apart.
  for (const Reference& r : refs) found.push_back(r.entry.section + L"/" + r.entry.key);
  // Four of the six settings, in file order. Title holds no path, Home2 is another folder, and the
  // commented line is no entry at all.
  EXPECT_EQ(found, (std::vector<std::wstring>{L"User Prefs/Hot List File Ver2", L"Mail/Mail Root Directory",
                                              L"user prefs/Download Directory", L"user prefs/Hot List File Ver2"}));
  // The references must come from this same document, as each stands for one particular entry.
  // Section and key would not be enough: of the two Hot List File Ver2 entries in the last section
  // only the second may change.
  ASSERT_TRUE(MoveReferences(doc, refs, L"C:\\Opera\\Profiles\\Kid", kBase));
  // A rewritten value loses its quotes but keeps its trailing backslash, and the blanks around the
  // equals sign stay. In the Download Directory only the folder part takes the new spelling, hence
  // the forward slash before dl.
  EXPECT_EQ(doc.bytes(),
            "Opera Preferences version 2.0\r\n"
            "[User Prefs]\r\n"
            "Hot List File Ver2=C:\\Opera\\Profiles\\Kid\\Home.adr\r\n"
            "Title=Opera - Home\r\n"
            "[Mail]\n"
            "Mail Root Directory = C:\\Opera\\Profiles\\Kid\\Mail\\\n"
            "; Old=C:\\Opera\\Profiles\\Home\\x\n"
            "[user prefs]\r\n"
            "Download Directory=C:\\Opera\\Profiles\\Kid/dl\r\n"
            "Hot List File Ver2=C:\\Opera\\Profiles\\Home2\\x.adr\r\n"
            "Hot List File Ver2=C:\\Opera\\Profiles\\Kid\\second.adr");
}

}  // namespace
