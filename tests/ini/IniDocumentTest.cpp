// The INI text model: reads and in-place edits over small files.
#include <gtest/gtest.h>

#include "ini/IniDocument.h"
#include "platform/Error.h"

using kestrune::ini::Document;
using kestrune::ini::EditError;
using kestrune::ini::Latin1Charset;

namespace {

// A literal with NUL bytes in it.
template <size_t N>
std::string Bytes(const char (&text)[N]) { return std::string(text, N - 1); }

// Loads the bytes with Latin-1 as the charset, so results do not hang on the machine's ANSI code
// page: byte E9 is U+00E9, and U+0100 is one past what such a file can store. Bytes that start
// with FF FE are still read as UTF-16LE.
Document Doc(const std::string& bytes) { return Document(bytes, Latin1Charset()); }

// Gives each character as two bytes, low byte first: U+0101 becomes 01 01, and the letter K
// becomes 4B 00. The zero bytes are why file texts travel as std::string with a length and not as
// C strings.
std::string Utf16(const std::wstring& text, bool bom = true) {
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  for (wchar_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return out;
}

// One read: Get(section, key, def) on a document loaded from `file` must give `expected`. `what`
// is printed on failure, since the table's index alone does not tell which rule broke.
struct ReadCase {
  const char* what;
  std::string file;
  const wchar_t* section;
  const wchar_t* key;
  // The default goes through part of the value's own treatment: trailing blanks and a matching
  // pair of quotes are dropped, but leading blanks stay, so " d  " comes back as " d".
  const wchar_t* def;
  const wchar_t* expected;
};

class Reads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reads, GiveTheSystemsValue) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(Doc(c.file).Get(c.section, c.key, c.def), c.expected) << c.what;
}

// Both names hold a blank, so the table can show that a name must match whole: "Splash" does not
// find "Splash Image".
const std::string kPrefs = "[User Prefs]\r\nSplash Image=1\r\n";

// A line is split at its first '=', and both sides are trimmed of blanks and tabs: " \t a \t=\t b
// c \t" gives key "a" and value "b c". One matching pair of quotes comes off after the trimming,
// so blanks inside the quotes survive. Lookup stops at the first section of that name, letter case
// aside: a key found only in a second [A] gives the default. A present but empty value gives "",
// not the default.
INSTANTIATE_TEST_SUITE_P(
    Table, Reads,
    ::testing::Values(
        ReadCase{"names in other case", kPrefs, L"USER PREFS", L"splash image", L"d", L"1"},
        ReadCase{"missing file", "", L"a", L"k", L"d", L"d"},
        ReadCase{"missing section", kPrefs, L"Other", L"Splash Image", L"d", L"d"},
        ReadCase{"missing key", kPrefs, L"User Prefs", L"Splash", L"d", L"d"},
        ReadCase{"empty value is not the default", "[a]\r\nk=\r\n", L"a", L"k", L"d", L""},
        ReadCase{"blanks and tabs around", "[a]\r\n \t a \t=\t b c \t\r\n", L"a", L"a", L"", L"b c"},
        ReadCase{"blanks in arguments", "[a]\r\nk=v\r\n", L"  a ", L" k  ", L"", L"v"},
        ReadCase{"a tab in an argument does not match", "[a]\r\nk=v\r\n", L"a", L"\tk", L"d", L"d"},
        ReadCase{"double quotes", "[a]\r\nk=\" x \"\r\n", L"a", L"k", L"", L" x "},
        ReadCase{"single quotes", "[a]\r\nk='x'\r\n", L"a", L"k", L"", L"x"},
        ReadCase{"unmatched quotes stay", "[a]\r\nk=\"x'\r\n", L"a", L"k", L"", L"\"x'"},
        ReadCase{"a lone quote stays", "[a]\r\nk=\"\r\n", L"a", L"k", L"", L"\""},
        ReadCase{"no inline comments", "[a]\r\nk=v ;c\r\n", L"a", L"k", L"", L"v ;c"},
        ReadCase{"comment lines never match", "[a]\r\n;k=v\r\n", L"a", L";k", L"d", L"d"},
        ReadCase{"indented comment", "[a]\r\n  ;k=v\r\n", L"a", L";k", L"d", L"d"},
        ReadCase{"first of duplicate keys", "[a]\r\nk=1\r\nK=2\r\n", L"a", L"k", L"", L"1"},
        ReadCase{"first of duplicate sections", "[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n", L"a", L"k", L"", L"1"},
        ReadCase{"second duplicate section unseen", "[a]\r\nk=1\r\n[A]\r\nj=3\r\n", L"a", L"j", L"d", L"d"},
        ReadCase{"lines before the first header", "k=v\r\n[a]\r\n", L"", L"k", L"d", L"d"},
        ReadCase{"empty section name", "[]\r\nk=v\r\n", L"", L"k", L"d", L"v"},
        ReadCase{"header ends at the first ]", "[s]x]\r\nk=v\r\n", L"s", L"k", L"", L"v"},
        ReadCase{"text after ] is ignored", "[s]k=v\r\n", L"s", L"k", L"d", L"d"},
        ReadCase{"unclosed header", "[s\r\nk=v\r\n", L"s", L"k", L"", L"v"},
        ReadCase{"blanks inside brackets", "  [ s ]  \r\nk=v\r\n", L"s", L"k", L"", L"v"},
        ReadCase{"CR-only lines", "[a]\rk=1\rj=2\r", L"a", L"j", L"", L"2"},
        ReadCase{"LF-only lines", "[a]\nk=1\nj=2", L"a", L"j", L"", L"2"},
        ReadCase{"value keeps later =", "[a]\r\nk=x=y\r\n", L"a", L"k", L"", L"x=y"},
        ReadCase{"default loses trailing blanks", "", L"a", L"k", L" d  ", L" d"},
        ReadCase{"default is unquoted", "", L"a", L"k", L"'d'", L"d"},
        ReadCase{"UTF-16LE file", Utf16(L"[Sec]\r\nK\x00e9y=v\x0101\r\n"), L"sec", L"K\x00c9Y", L"", L"v\x0101"},
        ReadCase{"UTF-16LE byte-order mark alone", "\xFF\xFE", L"a", L"k", L"d", L"d"},
        ReadCase{"Latin letters fold", "[\xE9t\xE9]\r\nk=v\r\n", L"\x00c9T\x00c9", L"K", L"", L"v"}));

TEST(Listing, KeysAreNamesOfLinesWithEqualsInFileOrder) {
  // Four lines must drop out of [a]'s list: "x=0" stands before the first header, ";c=2" is a
  // comment, "word" has no '=', and one line is blank. "=e" stays, with an empty name.
  Document d = Doc("x=0\r\n[a]\r\nk=1\r\n;c=2\r\nword\r\n\r\nK=3\r\n=e\r\n[b]\r\nz=9\r\n");
  EXPECT_EQ(d.Keys(L"A"), (std::vector<std::wstring>{L"k", L"K", L""}));
  // The second pair is "K=1" although its line says 3: the value listed beside a name is the one a
  // read of that name finds, and the first of duplicate keys answers.
  EXPECT_EQ(d.KeyValues(L"a"), (std::vector<std::wstring>{L"k=1", L"K=1", L"=e"}));
  EXPECT_TRUE(d.Keys(L"none").empty());
  EXPECT_TRUE(d.HasSection(L"B"));
  EXPECT_FALSE(d.HasSection(L"c"));
}

enum class Op { Set, Remove, Erase };
// One edit of the text `before`, which must end as exactly `after`. Remove leaves `value` null and
// Erase leaves `key` null as well; the switch in the test passes on just the fields that the
// operation takes.
struct EditCase {
  const char* what;
  std::string before;
  Op op;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
  std::string after;
};

// The instantiated suite is named Table/Edits, so the plain TEST(Edits, ...) cases further down
// form a suite of their own and do not need this fixture.
class Edits : public ::testing::TestWithParam<EditCase> {};

TEST_P(Edits, ChangeOnlyWhatTheyMust) {
  const EditCase& c = GetParam();
  Document d = Doc(c.before);
  // Starts as a copy of the input, so that an edit with nothing to change, such as deleting an
  // absent key, compares equal whether or not it writes to `out`.
  std::string out = c.before;
  switch (c.op) {
    case Op::Set: ASSERT_EQ(d.SetValue(c.section, c.key, c.value, out), EditError::None) << c.what; break;
    case Op::Remove: d.RemoveKey(c.section, c.key, out); break;
    case Op::Erase: d.RemoveSection(c.section, out); break;
  }
  EXPECT_EQ(out, c.after) << c.what;
}

// A new key goes right after the section's last key line, ahead of comments and blank lines that
// follow it, or right after a bare header. Added lines end in CR LF even in an LF-only file, and
// existing line ends stay. A last line without an end gets one first: "[a]\r\nk=1" plus j=2 gives
// "[a]\r\nk=1\r\nj=2\r\n". A changed value is replaced from its first non-blank character to the
// line's end, so "k = old  " becomes "k = new".
INSTANTIATE_TEST_SUITE_P(
    Table, Edits,
    ::testing::Values(
        EditCase{"existing key keeps its spelling and place",
                 "[User Prefs]\r\nSplash Image=0\r\nx=1\r\n", Op::Set, L"USER PREFS", L"splash image", L"1",
                 "[User Prefs]\r\nSplash Image=1\r\nx=1\r\n"},
        EditCase{"spacing before the value stays", "[a]\n k = old  \n", Op::Set, L"a", L"k", L"new",
                 "[a]\n k = new\n"},
        EditCase{"quoted value replaced whole", "[a]\r\nk=\"old\"\r\n", Op::Set, L"a", L"k", L"n",
                 "[a]\r\nk=n\r\n"},
        EditCase{"new key after the section's last key", "[a]\r\nk=1\r\n;note\r\n\r\n[b]\r\n", Op::Set, L"a",
                 L"j", L"2", "[a]\r\nk=1\r\nj=2\r\n;note\r\n\r\n[b]\r\n"},
        EditCase{"new key right after a bare header", "[a]\r\n[b]", Op::Set, L"a", L"j", L"2",
                 "[a]\r\nj=2\r\n[b]"},
        EditCase{"new key after a last line without end", "[a]\r\nk=1", Op::Set, L"a", L"j", L"2",
                 "[a]\r\nk=1\r\nj=2\r\n"},
        EditCase{"new section at the end", "[a]\r\nk=1", Op::Set, L"b", L"j", L"2",
                 "[a]\r\nk=1\r\n[b]\r\nj=2\r\n"},
        EditCase{"new file", "", Op::Set, L"a", L"k", L"v", "[a]\r\nk=v\r\n"},
        EditCase{"LF-only file keeps its lines", "[a]\nk=1\n[b]\n", Op::Set, L"a", L"j", L"2",
                 "[a]\nk=1\nj=2\r\n[b]\n"},
        EditCase{"CR-only file keeps its lines", "[a]\rk=1\r", Op::Set, L"a", L"k", L"2", "[a]\rk=2\r"},
        EditCase{"names trimmed, value as given", "", Op::Set, L" a ", L" k ", L" v", "[a]\r\nk= v\r\n"},
        EditCase{"junk before the first header stays", Bytes("\0\x01junk\r\n[a]\r\nk=1\r\n"), Op::Set,
                 L"a", L"k", L"2", Bytes("\0\x01junk\r\n[a]\r\nk=2\r\n")},
        EditCase{"a key before the first header is not the section's", "k=1\r\n[a]\r\n", Op::Set, L"a", L"k",
                 L"2", "k=1\r\n[a]\r\nk=2\r\n"},
        EditCase{"write into the first of duplicate sections", "[a]\r\n[a]\r\nk=1\r\n", Op::Set, L"a", L"k",
                 L"2", "[a]\r\nk=2\r\n[a]\r\nk=1\r\n"},
        EditCase{"same value changes nothing", "[a]\r\nk = v\r\n", Op::Set, L"a", L"K", L"v", "[a]\r\nk = v\r\n"},
        EditCase{"delete a key", "[a]\r\nk=1\r\nj=2\r\n", Op::Remove, L"A", L"K", nullptr, "[a]\r\nj=2\r\n"},
        EditCase{"delete the last line", "[a]\r\nk=1", Op::Remove, L"a", L"k", nullptr, "[a]\r\n"},
        EditCase{"delete an absent key", "[a]\r\nk=1\r\n", Op::Remove, L"a", L"x", nullptr, "[a]\r\nk=1\r\n"},
        EditCase{"erase a section", "[a]\r\nk=1\r\n\r\n[b]\r\nj=2\r\n", Op::Erase, L"A", nullptr, nullptr,
                 "[b]\r\nj=2\r\n"},
        EditCase{"erase the last section", "[a]\r\nk=1\r\n[b]\r\nj=2", Op::Erase, L"b", nullptr, nullptr,
                 "[a]\r\nk=1\r\n"},
        EditCase{"erase the first of duplicates", "[a]\r\nk=1\r\n[a]\r\nk=2\r\n", Op::Erase, L"a", nullptr,
                 nullptr, "[a]\r\nk=2\r\n"},
        EditCase{"UTF-16LE new key", Utf16(L"[a]\r\nk=1\r\n"), Op::Set, L"a", L"j", L"\x0101",
                 Utf16(L"[a]\r\nk=1\r\nj=\x0101\r\n")},
        // A stray final byte of a UTF-16LE file is no character: a rewrite drops it, so that the
        // text after it stays aligned and the last line keeps its value.
        EditCase{"UTF-16LE new key after an odd byte", Utf16(L"[a]") + "X", Op::Set, L"a", L"k", L"v",
                 Utf16(L"[a]\r\nk=v\r\n")},
        EditCase{"UTF-16LE new section after an odd byte", Utf16(L"[a]") + "X", Op::Set, L"b", L"k", L"v",
                 Utf16(L"[a]\r\n[b]\r\nk=v\r\n")},
        EditCase{"UTF-16LE mark and an odd byte only", "\xFF\xFEX", Op::Set, L"b", L"k", L"v",
                 Utf16(L"[b]\r\nk=v\r\n")},
        EditCase{"UTF-16LE odd byte after a line end", Utf16(L"[a]\r\n") + "X", Op::Set, L"a", L"k", L"v",
                 Utf16(L"[a]\r\nk=v\r\n")},
        EditCase{"UTF-16LE odd byte after the value of the last key", Utf16(L"[a]\r\nk=v") + "X", Op::Set, L"a",
                 L"j", L"w", Utf16(L"[a]\r\nk=v\r\nj=w\r\n")},
        EditCase{"UTF-16LE odd byte after a changed value", Utf16(L"[a]\r\nk=v") + "X", Op::Set, L"a", L"k",
                 L"w", Utf16(L"[a]\r\nk=w")},
        EditCase{"UTF-16LE odd byte after a deleted key", Utf16(L"[a]\r\nk=v\r\nj=w") + "X", Op::Remove, L"a",
                 L"k", nullptr, Utf16(L"[a]\r\nj=w")},
        EditCase{"UTF-16LE odd byte after an erased section", Utf16(L"[a]\r\n[b]\r\nk=v") + "X", Op::Erase,
                 L"a", nullptr, nullptr, Utf16(L"[b]\r\nk=v")}));

TEST(Edits, RefuseLineBreaksAndUnstorableText) {
  Document d = Doc("[a]\r\nk=1\r\n");
  // A marker that is no INI text: a refused edit must leave the caller's string alone, which the
  // last check proves for all five refusals together.
  std::string out = "unchanged";
  EXPECT_EQ(d.SetValue(L"a", L"k", L"1\r\nevil=1", out), EditError::LineBreak);
  // Section and key names are held to the same rule as values. Written out, this name would split
  // its header over two lines, and the second would start with a header of its own.
  EXPECT_EQ(d.SetValue(L"a\n[b]", L"k", L"1", out), EditError::LineBreak);
  EXPECT_EQ(d.SetValue(L"a", L"k\r", L"1", out), EditError::LineBreak);
  EXPECT_EQ(d.SetValue(L"a", L"k", L"\x0100", out), EditError::Unencodable);
  // The section does not exist yet, so its name would have to be written to the file and must fit
  // the charset just as the value must.
  EXPECT_EQ(d.SetValue(L"\x0100", L"k", L"v", out), EditError::Unencodable);
  EXPECT_EQ(out, "unchanged");
}

TEST(Edits, ReadBackWhatWasWritten) {
  std::string bytes;
  for (const wchar_t* v : {L"plain", L"  padded", L"'quoted'", L"with = sign", L""}) {
    std::string out;
    // Each round edits the previous round's result: the first creates the section and key, and the
    // later ones replace a value that may be padded, quoted or hold an '='.
    ASSERT_EQ(Doc(bytes).SetValue(L"S", L"k", v, out), EditError::None);
    bytes = out;
    // Works out what a read should give for the text as written: leading blanks go, then a pair of
    // quotes. "  padded" reads as "padded", and "'quoted'" with its 8 characters reads as the 6
    // between the quotes.
    std::wstring expected = v;
    while (!expected.empty() && expected[0] == L' ') expected.erase(0, 1);
    if (expected.size() >= 2 && expected[0] == L'\'') expected = expected.substr(1, expected.size() - 2);
    // The default "d" tells an empty value, which must read as "", from a key that was not found.
    EXPECT_EQ(Doc(bytes).Get(L"s", L"K", L"d"), expected) << bytes;
  }
}

TEST(StrToInt, AcceptsWholeDecimalNumbersOnly) {
  EXPECT_EQ(kestrune::StrToInt(L"0"), 0);
  EXPECT_EQ(kestrune::StrToInt(L"-12"), -12);
  EXPECT_EQ(kestrune::StrToInt(L"+7"), 7);
  EXPECT_EQ(kestrune::StrToInt(L"2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int, so the negated literal
  // would have a wider type.
  EXPECT_EQ(kestrune::StrToInt(L"-2147483648"), -2147483647 - 1);
  // Holds the first number past each end of the int range, and one past the signed 64-bit range
  // too, so overflow must be caught at whatever width the parsing is done.
  for (const wchar_t* bad : {L"", L"-", L" 1", L"1 ", L"2147483648", L"-2147483649", L"abc", L"1.0",
                             L"0x10", L"99999999999999999999"}) {
    try {
      kestrune::StrToInt(bad);
      ADD_FAILURE() << "accepted";
    } catch (const kestrune::Error& e) {
      // The message quotes the input untouched, blanks included: " 1" is reported as ' 1'.
      EXPECT_EQ(e.text(), L"'" + std::wstring(bad) + L"' is not a valid integer value");
    }
  }
}

}  // namespace

// A run of edits made in place on one loaded document ends with the same bytes, and reads the
// same after each edit, as the same edits each made on a fresh load of the file before it: the
// in-place bookkeeping (indexes, line ends, duplicates, sections and keys that reappear) is the
// load's own reading. Random files and edits over a small alphabet of the characters that matter.
TEST(Edits, InPlaceRunEqualsAFreshLoadPerEdit) {
  // The 20 pieces must agree with next(20) below. Brackets, quotes and line ends also come singly,
  // so files get unclosed headers, lone quotes and mixed line ends. E4 and C4 are one Latin-1
  // letter in both cases.
  const char* pieces[] = {"[a]", "[A ]", "[b]", "[", "]", "a", "K", "k", "=", " ", "\t", ";", "\r", "\n",
                          "\r\n", "x", "\"", "\xE4", "\xC4", std::string("\0", 1).c_str()};
  // The 15 names must agree with each next(15) below. Some do not read back as themselves: a line
  // "k=x=1" has the key k, and a header "[a]b]" names section a. The in-place indexes must
  // therefore follow what a load would read, not the name that was passed in.
  const wchar_t* names[] = {L"a", L"A", L"b", L"k", L"K", L" k", L"k=x", L"[c", L"a]b", L"\x00E4", L"\x00C4",
                            L";k", L"", L"\tk", L"c"};
  // A fixed seed makes each run produce the same files and edits, so a failing round can be
  // repeated. The state must not be zero, since these shifts and XORs would then give zero
  // forever. Adding or moving a call to next changes everything drawn after it.
  unsigned long long state = 0x9E3779B97F4A7C15ull;
  auto next = [&](unsigned n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<unsigned>(state % n);
  };
  for (int round = 0; round < 800; ++round) {
    std::string file;
    const bool utf16 = next(8) == 0;
    const unsigned count = next(24);
    for (unsigned i = 0; i < count; ++i) {
      const unsigned p = next(20);
      // The NUL piece is built with an explicit length, because a std::string made from a C string
      // stops at the NUL and would add nothing.
      file += p == 19 ? std::string("\0", 1) : std::string(pieces[p]);
    }
    if (utf16) {
      std::wstring wide;
      // Goes through unsigned char so that E4 widens to U+00E4; a signed char would be
      // sign-extended to U+FFE4.
      for (char c : file) wide.push_back(static_cast<unsigned char>(c));
      file = Utf16(wide);
      if (next(4) == 0) file.push_back('x');  // a stray half unit
    }
    // `inPlace` carries all six edits of the round, while `fresh` holds the expected text and is
    // loaded anew for each step.
    Document inPlace = Doc(file);
    std::string fresh = file;
    SCOPED_TRACE("round " + std::to_string(round));
    for (int step = 0; step < 6; ++step) {
      const wchar_t* section = names[next(15)];
      const wchar_t* key = names[next(15)];
      // Two times in three the value is one of the names, which brings in values like "[c", ";k"
      // and the empty string; otherwise it is "v" and the step, which differs from the round's
      // earlier ones.
      const std::wstring value = next(3) ? std::wstring(names[next(15)]) : L"v" + std::to_wstring(step);
      const unsigned op = next(6);
      const Document before = Doc(fresh);
      std::string out = fresh;
      // Four draws in six set a key, one removes a key and one erases a section. The results are
      // compared as well as the text, so both ways must also agree on whether the edit was done.
      if (op < 4) {
        ASSERT_EQ(inPlace.Set(section, key, value), before.SetValue(section, key, value, out));
      } else if (op == 4) {
        ASSERT_EQ(inPlace.Remove(section, key), before.RemoveKey(section, key, out));
      } else {
        ASSERT_EQ(inPlace.Erase(section), before.RemoveSection(section, out));
      }
      fresh = out;
      // Written from its pieces, and compared with a file's bytes, before it is ever put together.
      std::string joined;
      for (const std::string_view piece : inPlace.Pieces()) joined.append(piece);
      ASSERT_EQ(joined, fresh) << "pieces, step " << step;
      ASSERT_TRUE(inPlace.SameBytes(fresh));
      ASSERT_FALSE(inPlace.SameBytes(fresh + "x"));
      // An empty text has no byte to flip or drop, and the remainder by its size would be
      // undefined.
      if (!fresh.empty()) {
        std::string other = fresh;
        // Flips the lowest bit of one byte and keeps the length, so SameBytes must notice content
        // alone. The place moves with the step: at step 2 in a 10-byte text it is 15838 % 10 = 8.
        other[(step * 7919u) % other.size()] ^= 1;
        ASSERT_FALSE(inPlace.SameBytes(other));
        other = fresh;
        other.pop_back();
        ASSERT_FALSE(inPlace.SameBytes(other));
      }
      ASSERT_EQ(inPlace.bytes(), fresh) << "step " << step;
      const Document loaded = Doc(fresh);
      // Asks for all 15 names as sections and all 225 section and key pairs, so a stale index
      // entry shows up even for names that the last edit did not touch.
      for (const wchar_t* s : names) {
        ASSERT_EQ(inPlace.Keys(s), loaded.Keys(s));
        ASSERT_EQ(inPlace.HasSection(s), loaded.HasSection(s));
        for (const wchar_t* k : names) ASSERT_EQ(inPlace.Find(s, k), loaded.Find(s, k));
      }
    }
  }
}

// After its text is written, a document reads and edits on as a fresh load of that text.
TEST(Edits, ARebasedDocumentIsAFreshLoadOfItsText) {
  Document d = Doc("[a]\r\nk=1\r\n[b]\r\nx=2");
  ASSERT_EQ(d.Set(L"a", L"k", L"one"), EditError::None);
  ASSERT_EQ(d.Set(L"c", L"n", L"3"), EditError::None);
  ASSERT_TRUE(d.Remove(L"b", L"x"));
  // A copy taken before Rebase, to compare with afterwards. It is
  // "[a]\r\nk=one\r\n[b]\r\n[c]\r\nn=3\r\n": [c] went to the end, and [b] lost its one key.
  const std::string text = d.bytes();
  d.Rebase();
  EXPECT_FALSE(d.changed());
  EXPECT_EQ(d.bytes(), text);
  EXPECT_EQ(d.Get(L"A", L"K", L""), L"one");
  EXPECT_EQ(d.Get(L"c", L"n", L""), L"3");
  // [b] is now a bare header in the middle of the text, so this edit lands correctly only if
  // places were worked out again for the rebased text: y=4 belongs between [b] and [c].
  ASSERT_EQ(d.Set(L"b", L"y", L"4"), EditError::None);
  std::string fresh;
  ASSERT_EQ(Doc(text).SetValue(L"b", L"y", L"4", fresh), EditError::None);
  EXPECT_EQ(d.bytes(), fresh);
}

// Every key line with its place, repeated sections included; the filtered form keeps exactly the
// lines that hold a needle, letter case aside, and a place set by SetAt is that very line.
TEST(Entries, EveryKeyLineAndThoseHoldingANeedle) {
  // Four of these lines are entries. "pre=1" stands before the first header, ";c=home" is a
  // comment even though it holds the needle used below, and "w" has no '='.
  const std::string text = "pre=1\r\n[A]\r\nx=C:\\Home\\a\r\n;c=home\r\ny=2\r\n[b]\r\nz=other\r\n[a]\r\nx=c:\\HOME\\b\r\nw\r\n";
  Document d = Doc(text);
  // Narrows each wide character to a char, which is lossless here because the text is plain ASCII.
  // Section names show as the file spells them, so "A/x" and "a/x" tell the two sections apart.
  auto names = [](const std::vector<Document::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(std::string(e.section.begin(), e.section.end()) + "/" +
                                                std::string(e.key.begin(), e.key.end()) + "=" +
                                                std::string(e.value.begin(), e.value.end()));
    return out;
  };
  EXPECT_EQ(names(d.Entries()), (std::vector<std::string>{"A/x=C:\\Home\\a", "A/y=2", "b/z=other", "a/x=c:\\HOME\\b"}));
  const auto held = d.EntriesHolding({"hoMe"});
  EXPECT_EQ(names(held), (std::vector<std::string>{"A/x=C:\\Home\\a", "a/x=c:\\HOME\\b"}));
  EXPECT_EQ(names(d.EntriesHolding({"home", ""})), names(d.Entries())) << "an empty needle filters nothing";
  // held[1] is x in the second [a] section, a line that an edit by name cannot reach, since Set
  // and Get stop at the first section of that name.
  ASSERT_EQ(d.SetAt(held[1].at, L"D:\\moved"), EditError::None);
  EXPECT_EQ(d.bytes(), "pre=1\r\n[A]\r\nx=C:\\Home\\a\r\n;c=home\r\ny=2\r\n[b]\r\nz=other\r\n[a]\r\nx=D:\\moved\r\nw\r\n");
  EXPECT_EQ(d.Get(L"a", L"x", L""), L"C:\\Home\\a") << "the first section still reads first";
}
