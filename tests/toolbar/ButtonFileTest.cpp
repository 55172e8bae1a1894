// The button entries of "Main Button Bar": what a load shows and what a write leaves in the
// section, over the INI text as the accessor edits it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini/IniDocument.h"
#include "platform/Error.h"
#include "toolbar/ButtonFile.h"

namespace kestrune::toolbar {

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay
// outside the unnamed namespace below. Each wide character is cut to a char, which is enough for
// the ASCII names used here.
void PrintTo(const ButtonItem& item, std::ostream* os) {
  *os << '{' << std::string(item.name.begin(), item.name.end()) << ", "
      << std::string(item.spaceAfter.begin(), item.spaceAfter.end());
  // An item without a code prints two fields only, which tells it apart from one whose code is 0.
  if (item.code) *os << ", " << *item.code;
  *os << '}';
}

namespace {

using Items = std::vector<ButtonItem>;
using Lines = std::vector<std::wstring>;

// The position ties a name to its code, so the order must be that of the catalogue rows: the
// first, "New", stands for 10000 and the twelfth, "Home", for 10072.
const std::vector<std::wstring> kNames = {
    L"New",  L"Open",    L"Save",     L"Print",    L"Copy",     L"Find",     L"Toggle Hotlist", L"Full Screen",
    L"Back", L"Reload/Stop", L"Forward", L"Home", L"GoTo",     L"Active Bookmark Folder", L"Tile", L"Cascade",
    L"Special", L"Special2", L"Special3", L"Special4", L"Special5", L"Special6", L"Special7", L"Special8"};

// A button file held as text, edited as the accessor edits the file.
class TextBar : public ButtonBar {
 public:
  explicit TextBar(const std::string& bytes) : doc_(bytes, ini::Latin1Charset()) {}
  // A missing key and a key with an empty value both come back as empty text, so a load can't tell
  // them apart and ends at either.
  std::wstring Read(const std::wstring& key) const override { return doc_.Get(kButtonSection, key, L""); }
  // SetValue puts the edited text into `out`, and parsing it again lets the next Read see the
  // change. A failed ASSERT_EQ leaves only this function: the test is marked as failed, the
  // document keeps its old text and the caller carries on.
  void Write(const std::wstring& key, const std::wstring& value) override {
    std::string out;
    ASSERT_EQ(doc_.SetValue(kButtonSection, key, value, out), ini::EditError::None);
    doc_ = ini::Document(out, ini::Latin1Charset());
  }
  void Delete(const std::wstring& key) override {
    std::string out;
    if (doc_.RemoveKey(kButtonSection, key, out)) doc_ = ini::Document(out, ini::Latin1Charset());
  }
  // Lines come in file order with the key spelled as in the file, repeated keys and empty values
  // included, so the tests also see which line a write reused.
  Lines Section() const { return doc_.KeyValues(kButtonSection); }
  const std::string& bytes() const { return doc_.bytes(); }

 private:
  ini::Document doc_;
};

// Puts the entries between two other sections, so that an edit outside the button section can be
// noticed. Entries must end in a line break, or "[Other]" would run on in the last one.
std::string File(const std::string& entries) { return "[Info]\r\nName=x\r\n[Main Button Bar]\r\n" + entries + "[Other]\r\nk=v\r\n"; }

// An entry reads full flag, simple flag, five-character code, space after. Characters 11 and 12
// hold the space after: two of them are converted to a number ("05" gives 5), a single one is kept
// as text ("x"). So "1;0;10001;123" loads as 12 and is written back that way.
TEST(ButtonFile, LoadThenWriteUnchanged) {
  struct Case {
    const char* what;
    std::string entries;
    Items full, simple;
    Lines written;  // the section after writing what was loaded
  };
  const Case cases[] = {
      {"both flags: in both lists, then one entry in each set",
       "Button 0=1;1;10000;3\r\n",
       {{L"New", L"3", 10000}}, {{L"New", L"3", 10000}},
       {L"Button 0=0;1;10000;3", L"Button 1=1;0;10000;3"}},
      {"neither flag: shown nowhere and gone after the write",
       "Button 0=0;0;10000;3\r\nButton 1=1;0;10001;1\r\n",
       {{L"Open", L"1", 10001}}, {},
       {L"Button 0=1;0;10001;1"}},
      {"a two-character space after reads as a number",
       "Button 0=1;0;10000;05\r\nButton 1=0;1;10002; 7\r\n",
       {{L"New", L"5", 10000}}, {{L"Save", L"7", 10002}},
       {L"Button 0=0;1;10002;7", L"Button 1=1;0;10000;5"}},
      {"an 11-character entry keeps its last character; beyond the 12th nothing counts",
       "Button 0=1;0;10000;7\r\nButton 1=1;0;10001;123\r\nButton 2=1;0;10002;x\r\n",
       {{L"New", L"7", 10000}, {L"Open", L"12", 10001}, {L"Save", L"x", 10002}}, {},
       {L"Button 0=1;0;10000;7", L"Button 1=1;0;10001;12", L"Button 2=1;0;10002;x"}},
      {"a 9-character entry has no space after and is written ending in ;",
       "Button 0=1;0;10000\r\n",
       {{L"New", L"", 10000}}, {},
       {L"Button 0=1;0;10000;"}},
      {"a code outside the catalogue shows as Special and is written back as it was",
       "Button 0=1;0;10003;2\r\n",
       {{L"Special", L"2", 10003}}, {},
       {L"Button 0=1;0;10003;2"}},
      {"a gap at Button 2 ends the load and the keys beyond it stay",
       "Button 0=0;1;10032;0\r\nButton 1=1;0;10031;0\r\nButton 3=1;0;10072;3\r\n",
       {{L"Forward", L"0", 10031}}, {{L"Back", L"0", 10032}},
       {L"Button 0=0;1;10032;0", L"Button 1=1;0;10031;0", L"Button 3=1;0;10072;3"}},
      {"an empty value is a gap",
       "Button 0=1;0;10000;1\r\nButton 1=\r\nButton 2=1;0;10001;1\r\n",
       {{L"New", L"1", 10000}}, {},
       {L"Button 0=1;0;10000;1", L"Button 1=", L"Button 2=1;0;10001;1"}},
      {"keys match without regard to case, in any order in the file",
       "button 1=1;0;10001;1\r\nBUTTON 0=0;1;10000;2\r\n",
       {{L"Open", L"1", 10001}}, {{L"New", L"2", 10000}},
       {L"button 1=1;0;10001;1", L"BUTTON 0=0;1;10000;2"}},
      {"the simple set goes first, each set in key order",
       "Button 0=1;0;10000;1\r\nButton 1=0;1;10032;2\r\nButton 2=1;0;10001;3\r\nButton 3=0;1;10031;4\r\n",
       {{L"New", L"1", 10000}, {L"Open", L"3", 10001}}, {{L"Back", L"2", 10032}, {L"Forward", L"4", 10031}},
       {L"Button 0=0;1;10032;2", L"Button 1=0;1;10031;4", L"Button 2=1;0;10000;1", L"Button 3=1;0;10001;3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBar bar(File(c.entries));
    ButtonSets sets;
    ReadButtonSets(bar, kNames, sets);
    EXPECT_EQ(sets.full, c.full);
    EXPECT_EQ(sets.simple, c.simple);
    WriteButtonSets(bar, kNames, sets);
    EXPECT_EQ(bar.Section(), c.written);
    // These 20 characters run from the start of the text into the section header, so they cover
    // the whole [Info] section with its line breaks.
    EXPECT_EQ(bar.bytes().substr(0, 20), "[Info]\r\nName=x\r\n[Mai");
    EXPECT_NE(bar.bytes().find("[Other]\r\nk=v\r\n"), std::string::npos);
  }
}

// Five entries load and two are taken out, Back from the simple set and Open from the full one.
// The three left are numbered anew as Button 0 to 2, simple set first, and the keys 3 and 4 left
// over are deleted.
TEST(ButtonFile, RemovedButtonsTakeTheHighestKeysWithThem) {
  TextBar bar(File("Button 0=0;1;10032;0\r\nButton 1=0;1;10031;0\r\nButton 2=1;0;10000;0\r\nButton 3=1;0;10001;3\r\n"
                   "Button 4=1;0;10002;0\r\nButton 6=1;0;10004;0\r\n"));
  ButtonSets sets;
  ReadButtonSets(bar, kNames, sets);
  sets.simple.erase(sets.simple.begin());
  sets.full.erase(sets.full.begin() + 1);
  WriteButtonSets(bar, kNames, sets);
  // Button 5 was the gap: Button 6 stays.
  EXPECT_EQ(bar.Section(), (Lines{L"Button 0=0;1;10031;0", L"Button 1=1;0;10000;0", L"Button 2=1;0;10002;0",
                                  L"Button 6=1;0;10004;0"}));
}

TEST(ButtonFile, ARemovedButtonGoesWithEveryCopyOfItsKey) {
  // Each copy of "Button 1" would load in the place of the one deleted before it.
  TextBar bar(File("Button 0=1;0;10000;1\r\nButton 1=1;0;10001;1\r\nButton 1=1;0;10002;1\r\nbutton 1=1;0;10002;1\r\n"
                   "Button 2=0;1;10004;0\r\nButton 2=0;1;10004;0\r\n"));
  ButtonSets sets;
  ReadButtonSets(bar, kNames, sets);
  // The two copies of Button 2 load as one item, since a key is read once for each set.
  ASSERT_EQ(sets.simple, (Items{{L"Print", L"0", 10004}}));
  sets.full.clear();
  WriteButtonSets(bar, kNames, sets);
  EXPECT_EQ(bar.Section(), (Lines{L"Button 0=0;1;10004;0"}));
}

// Items without a code get theirs from the name. "find" differs from "Find" in case, so it ends up
// as 13000 just like "My Button", while "Home" is found as 10072.
TEST(ButtonFile, AWrittenFreeNameBecomesSpecial) {
  TextBar bar(File(""));
  WriteButtonSets(bar, kNames, {{{L"My Button", L"3"}, {L"find", L"1"}}, {{L"Home", L"0"}}});
  EXPECT_EQ(bar.Section(), (Lines{L"Button 0=0;1;10072;0", L"Button 1=1;0;13000;3", L"Button 2=1;0;13000;1"}));
}

// Codes are written five characters wide, sign included: 5 becomes "00005" and -12 becomes
// "-0012". This keeps the space after at character 11, where the load looks for it.
TEST(ButtonFile, ACodeWithoutANameIsWrittenBackAsItWas) {
  // Codes the catalogue does not know show as Special; a button added by name has no code yet.
  TextBar bar(File("Button 0=1;0;10999;3\r\nButton 1=0;1;00005;2\r\nButton 2=1;0;-0012;1\r\nButton 3=1;0;10072;0\r\n"));
  ButtonSets sets;
  ReadButtonSets(bar, kNames, sets);
  EXPECT_EQ(sets.full, (Items{{L"Special", L"3", 10999}, {L"Special", L"1", -12}, {L"Home", L"0", 10072}}));
  EXPECT_EQ(sets.simple, (Items{{L"Special", L"2", 5}}));
  // This item shows the same name as the loaded 10999 but carries no code, so the name decides and
  // 13000 is written.
  sets.full.push_back({L"Special", L"4"});
  WriteButtonSets(bar, kNames, sets);
  EXPECT_EQ(bar.Section(), (Lines{L"Button 0=0;1;00005;2", L"Button 1=1;0;10999;3", L"Button 2=1;0;-0012;1",
                                  L"Button 3=1;0;10072;0", L"Button 4=1;0;13000;4"}));
}

// The load goes over the keys once for the full set and then again for the simple one. An item is
// added empty, then gets its code and name, and its space after last, so what the failing item
// holds shows how far it got: "1x000" leaves both texts empty, "x5" leaves "Save" without a space
// after.
TEST(ButtonFile, ABadNumberEndsTheLoadKeepingWhatCameBefore) {
  struct Case {
    const char* what;
    std::string entries;
    std::wstring bad;  // the text that does not convert
    Items full, simple;
  };
  const Case cases[] = {
      {"code in the full pass: the simple pass never runs",
       "Button 0=0;1;10032;0\r\nButton 1=1;0;10000;2\r\nButton 2=1;0;1x000;3\r\nButton 3=1;0;10001;3\r\n",
       L"1x000", {{L"New", L"2", 10000}, {L"", L""}}, {}},
      {"code in the simple pass: the full set is complete",
       "Button 0=1;0;10000;2\r\nButton 1=0;1;100 2;3\r\nButton 2=1;0;10001;3\r\n",
       L"100 2", {{L"New", L"2", 10000}, {L"Open", L"3", 10001}}, {{L"", L""}}},
      {"no code", "Button 0=1;0;\r\n", L"", {{L"", L""}}, {}},
      {"only a flag", "Button 0=1\r\n", L"", {{L"", L""}}, {}},
      {"space after in positions 11 and 12", "Button 0=1;0;10000;3\r\nButton 1=1;0;10002;x5\r\n", L"x5",
       {{L"New", L"3", 10000}, {L"Save", L"", 10002}}, {}},
      {"two blanks as space after", "Button 0=1;0;10000;  x\r\n", L"", {{L"New", L"", 10000}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBar bar(File(c.entries));
    ButtonSets sets;
    try {
      ReadButtonSets(bar, kNames, sets);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.text(), L"'" + c.bad + L"' is not a valid integer value");
    }
    // The sets are filled in place, so what was loaded before the error is still there after the
    // catch.
    EXPECT_EQ(sets.full, c.full);
    EXPECT_EQ(sets.simple, c.simple);
  }
}

// Position numbers are padded to at least two digits and grow to three at 100, while the numbers
// in keys are not padded.
TEST(ButtonFile, PositionNumbersAndKeys) {
  const std::pair<size_t, const wchar_t*> cases[] = {{0, L"00"}, {7, L"07"}, {9, L"09"}, {10, L"10"}, {99, L"99"}, {100, L"100"}};
  for (const auto& [index, caption] : cases) EXPECT_EQ(PositionNumber(index), caption);
  EXPECT_EQ(ButtonKey(0), L"Button 0");
  EXPECT_EQ(ButtonKey(12), L"Button 12");
  EXPECT_EQ(OwnButtonSet(L"Work"), L"Work_buttons.ini");
}

}  // namespace
}  // namespace kestrune::toolbar
