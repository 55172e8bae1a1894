// The UI text table and its load from small language files and Profiles.ini files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LangTest.h"
#include "TestFiles.h"
#include "about/Contact.h"
#include "ini/IniFile.h"
#include "lang/UiTexts.h"

using kestrune::IniFile;
using namespace kestrune::lang;
using namespace kestrune::langtest;
using namespace kestrune::testfiles;

namespace {

// Checks the UI text table's numbering, and what LoadUiTexts makes of small files written for the
// purpose. Each fixture test gets its own temporary folder, writes neither, one or both ini files
// there, and then calls Load, which opens both paths afresh; a test that changes a file has to
// call Load again to see the change. Expectations come partly from walking the table with ValueOf
// and partly from literal texts, since a comparison with the table alone would not notice a wrong
// default in it.
class UiTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempFolder(L"lang"); }
  void TearDown() override { RemoveFolder(dir_); }

  // The name is appended without a separator, so dir_ must already end in one; otherwise the file
  // would land beside the temporary folder and RemoveFolder would miss it.
  std::wstring LangPath() const { return dir_ + L"Vazozur.ini"; }
  std::wstring ProfilesPath() const { return dir_ + L"Profiles.ini"; }
  void WriteLang(const std::string& text) { WriteBytes(LangPath(), text); }
  void WriteProfiles(const std::string& text) { WriteBytes(ProfilesPath(), text); }
  UiTexts Load() const { return LoadUiTexts(IniFile(LangPath()), IniFile(ProfilesPath())); }

  // A language file that gives every key of the table the text `value(entry)`, each section's
  // keys under one header (the reader takes the first of two equal headers).
  template <class F>
  void WriteEveryKey(F value) {
    // A vector in order of first appearance, so the rows of a section gather under one header even
    // if the table does not keep them together.
    std::vector<std::pair<std::wstring, std::string>> sections;
    std::set<std::wstring> done;
    for (const auto& e : UiTextTable()) {
      // Font entries stay out because size and character set need numbers. A key with several
      // targets has several rows; only the first gets through, so value() is called once per key
      // and should depend on nothing but the section and key.
      if (e.use == TextUse::Font || !done.insert(std::wstring(e.section) + L"/" + e.key).second) continue;
      auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == e.section; });
      // The iterator has to come from insert itself, as growing the vector invalidates the ones
      // obtained before.
      if (it == sections.end()) it = sections.insert(sections.end(), {e.section, ""});
      it->second += Narrow(e.key) + "=" + value(e) + "\r\n";
    }
    std::string text;
    for (const auto& [name, lines] : sections) text += "[" + Narrow(name) + "]\r\n" + lines;
    WriteLang(text);
  }

  std::wstring dir_;
};

// The table against the numbering of the language file: each number in one section only, the
// unused numbers absent, the rows of one key together with one default.
TEST(UiTextTable, KeysFollowTheLanguageFileNumbering) {
  std::map<std::wstring, std::wstring> sectionOf;  // key -> section
  std::map<std::wstring, std::wstring> englishOf;
  std::wstring previous;
  std::set<std::wstring> finished;
  for (const auto& e : UiTextTable()) {
    const std::wstring id = std::wstring(e.section) + L"/" + e.key;
    if (id != previous) {
      EXPECT_TRUE(finished.insert(id).second) << Narrow(id) << " is split";
      previous = id;
    }
    if (e.use == TextUse::Font) {
      EXPECT_EQ(std::wstring(e.section), L"Control");
      continue;
    }
    const std::wstring key = e.key;
    ASSERT_EQ(key.size(), 4u);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), iswdigit)) << Narrow(key);
    auto [it, fresh] = sectionOf.emplace(key, e.section);
    EXPECT_EQ(it->second, e.section) << Narrow(key) << " in two sections";
    if (!fresh) {
      EXPECT_EQ(englishOf[key], e.english) << Narrow(key);
    }
    englishOf[key] = e.english;
    EXPECT_EQ(e.index >= 0, e.use == TextUse::ListEntry) << Narrow(id);
  }
  EXPECT_EQ(sectionOf.size(), 303u);
  for (const wchar_t* unused : {L"0071", L"0090", L"0091", L"0111", L"0124", L"0129", L"0199", L"0359", L"0379"})
    EXPECT_EQ(sectionOf.count(unused), 0u) << Narrow(unused);
  for (int n : {1, 70, 72, 89, 92, 110, 112, 123, 130, 155, 156, 157, 158, 169, 170, 188, 191, 200, 205, 206, 213, 240, 246, 247, 248, 250, 252, 270, 283, 300, 323, 330, 342, 343, 346, 358, 360, 378})
    EXPECT_EQ(sectionOf.count(std::wstring(4 - std::to_wstring(n).size(), L'0') + std::to_wstring(n)), 1u) << n;
}

TEST_F(UiTextsTest, WithoutAnyFileEveryTextIsItsEnglishDefault) {
  const UiTexts t = Load();
  EXPECT_EQ(t.fontName, L"MS Sans Serif");
  EXPECT_EQ(t.fontSize, 8);
  EXPECT_EQ(t.fontCharset, 1);
  for (const auto& e : UiTextTable()) {
    if (e.use != TextUse::Font) {
      EXPECT_EQ(ValueOf(t, e), e.english) << Narrow(TargetName(e));
    }
  }

  // A few texts spelled out, so that the table itself is checked too.
  EXPECT_EQ(t.captions.at(L"frmProfile"), L"Kestrune");
  for (const wchar_t* apply : {L"btnApply", L"btnApplyBtns", L"btnApplyEdit"}) EXPECT_EQ(t.captions.at(apply), L"Apply");
  for (const wchar_t* ok : {L"btnOK", L"btnOKEdit"}) EXPECT_EQ(t.captions.at(ok), L"OK");
  EXPECT_EQ(t.captions.at(L"btnDelete"), L"&Delete");
  EXPECT_EQ(t.captions.at(L"btnExit3"), L"&Exit");
  EXPECT_EQ(t.captions.at(L"lblNewContacts"), L"New Blank");
  EXPECT_EQ(t.captions.at(L"lblShareContacts"), L"Use Same");
  EXPECT_EQ(t.captions.at(L"ListView2.Column2"), L"Space After");
  EXPECT_EQ(t.hints.at(L"ComboName"), L"The name \"Opera\" refers to the default install");
  EXPECT_EQ(t.hints.at(L"btnOK"), L"Create the new Profile and exit");
  EXPECT_EQ(t.updateTitle, L"Kestrune Update");
  EXPECT_EQ(t.addToSimpleCaption, L"Add To Simple");
  EXPECT_EQ(MessageText(t.messages, Msg::NoName), L"You must enter a Profile name.");
  EXPECT_EQ(MessageText(t.messages, Msg::NoOperaExe),
            std::wstring(L"I cannot find Opera.exe where it is expected please contact ") +
                kestrune::contact::kSupportEmail + L" for help");
  EXPECT_EQ(MessageText(t.messages, Msg::UpdateFailed), L"\" update not successful.");
  EXPECT_EQ(t.buttonNames.at(0), L"New");
  EXPECT_EQ(t.buttonNames.at(23), L"Special8");

  ASSERT_EQ(t.messages.size(), kMessageCount);
  ASSERT_EQ(t.buttonNames.size(), 24u);
  ASSERT_EQ(t.updateLines.size(), 5u);
  ASSERT_EQ(t.aboutLines.size(), 9u);
  EXPECT_TRUE(t.updateLines[1].empty() && t.updateLines[3].empty());
  EXPECT_EQ(t.updateLines[2], L"It will also add missing Profile names to the dropdown list of Profiles in Kestrune.");
  EXPECT_EQ(t.aboutLines[0], L"****************");
  EXPECT_EQ(t.aboutLines[8], L"****************");
  EXPECT_NE(t.aboutLines[1].find(L"Kestrune"), std::wstring::npos);
  for (size_t i : {2, 3, 4, 5, 6, 7}) EXPECT_TRUE(t.aboutLines[i].empty()) << i;

  EXPECT_EQ(FilesIn(dir_), 0u) << "the load created a file";
}

// Each key reaches every control, field or list entry of its rows, and no other.
TEST_F(UiTextsTest, EveryKeyOfTheLanguageFileReachesItsTargets) {
  // The text names its own section and key, for example "T Buttons 0001", so a value that reaches
  // the wrong target shows in the failure where it came from. Rows sharing a key expect the same
  // text.
  auto textOf = [](const UiTextEntry& e) { return "T " + Narrow(e.section) + " " + Narrow(e.key); };
  WriteEveryKey(textOf);
  const std::string before = ReadBytes(LangPath());
  const UiTexts t = Load();
  for (const auto& e : UiTextTable()) {
    if (e.use != TextUse::Font) {
      EXPECT_EQ(Narrow(ValueOf(t, e)), textOf(e)) << Narrow(TargetName(e));
    }
  }
  EXPECT_EQ(t.messages.size(), kMessageCount);
  // Every numbered key now has a non-empty text, so an entry that still holds its built-in value
  // is one that no row of the table feeds.
  EXPECT_EQ(t.aboutLines[0], L"****************");
  EXPECT_EQ(t.updateLines[3], L"");
  EXPECT_EQ(ReadBytes(LangPath()), before);
}

// The code names its messages; each name must read the key of its own number, in particular past
// the gaps of the numbering (entry i of the list holds Messages/0130 + i).
TEST_F(UiTextsTest, MessagesByNameReadTheirOwnKeys) {
  for (const auto& e : UiTextTable())
    if (std::wstring(e.target) == L"messages") {
      EXPECT_EQ(std::stoi(e.key), 130 + e.index) << Narrow(e.key);
    }
  WriteEveryKey([](const UiTextEntry& e) { return "T " + Narrow(e.key); });
  const UiTexts t = Load();
  const std::pair<Msg, const wchar_t*> cases[] = {
      {Msg::NoName, L"T 0130"},
      {Msg::NameTakenLead, L"T 0133"},
      {Msg::RenameStepShortcut, L"T 0183"},
      {Msg::HandOverFailed, L"T 0198"},
      {Msg::UpdateNoteRegistered, L"T 0230"},
      {Msg::UpdateNoteNameRefused, L"T 0232"},
      {Msg::NameTakenTail, L"T 0240"},
      {Msg::TitleWarning, L"T 0241"},
      {Msg::TitleConfirm, L"T 0244"},
      {Msg::ShortcutTakenTail, L"T 0246"},
      {Msg::AccessLead, L"T 0270"},
      {Msg::GrantStepStill, L"T 0282"},
      {Msg::GrantGoesOn, L"T 0283"},
  };
  for (const auto& [message, text] : cases) EXPECT_EQ(MessageText(t.messages, message), text);
  EXPECT_EQ(JoinMessage(t.messages, Msg::NameTakenLead, L"Work", Msg::NameTakenTail), L"T 0133WorkT 0240");
  // Before the texts are loaded a message reads empty, also around a name.
  EXPECT_EQ(MessageText({}, Msg::NoName), L"");
  EXPECT_EQ(JoinMessage({}, Msg::CreatedLead, L"Work", Msg::CreatedTail), L"Work");
}

// Present but empty: the control shows no text, except the Apply and OK buttons.
TEST_F(UiTextsTest, EmptyValuesGiveEmptyTextsButApplyAndOkKeepTheirCaptions) {
  // Writes lines such as "0002=", where the key is present without a value. Leaving the key out
  // would test something else, as a missing key gives the English default.
  WriteEveryKey([](const UiTextEntry&) { return std::string(); });
  const UiTexts t = Load();
  for (const auto& e : UiTextTable()) {
    if (e.use == TextUse::Font) continue;
    const std::wstring expected = e.use == TextUse::CaptionUnlessEmpty ? e.english : L"";
    EXPECT_EQ(ValueOf(t, e), expected) << Narrow(TargetName(e));
  }
  EXPECT_EQ(t.captions.at(L"btnApplyBtns"), L"Apply");
  EXPECT_EQ(t.captions.at(L"btnOKEdit"), L"OK");
  // at() throws for a name that is not in the map, so this also shows that the empty caption is
  // stored rather than dropped.
  EXPECT_EQ(t.captions.at(L"btnDelete"), L"");
}

TEST_F(UiTextsTest, ApplyAndOkTakeTheirKeysWhenGiven) {
  // Two keys feed five buttons: 0001 the three Apply captions, 0005 the two OK captions.
  WriteLang("[Buttons]\r\n0001=&Apply\r\n0005=&OK\r\n");
  const UiTexts t = Load();
  for (const wchar_t* c : {L"btnApply", L"btnApplyBtns", L"btnApplyEdit"}) EXPECT_EQ(t.captions.at(c), L"&Apply");
  for (const wchar_t* c : {L"btnOK", L"btnOKEdit"}) EXPECT_EQ(t.captions.at(c), L"&OK");
}

// Numbers that no text has are never read; the contact-list labels share the bookmark labels' keys.
TEST_F(UiTextsTest, UnusedNumbersChangeNothing) {
  const std::string shared = "[Strings]\r\n0088=Same\r\n0089=Blank\r\n";
  WriteLang(shared);
  const UiTexts plain = Load();
  EXPECT_EQ(plain.captions.at(L"lblShareContacts"), L"Same");
  EXPECT_EQ(plain.captions.at(L"lblNewContacts"), L"Blank");

  // Starts with the same lines as the first load, so only the added numbers could make the two
  // results differ. The first loop's keys continue the [Strings] section that these lines opened.
  std::string extra = shared;
  for (const char* key : {"0090", "0091", "0111", "0124", "0129", "0071"})
    extra += std::string(key) + "=extra " + key + "\r\n";
  // The same kind of numbers under the other headers, where a lookup by number in the wrong
  // section would find them, and 0324, one past the highest number the table test looks up.
  for (const char* section : {"Hints", "Messages", "Buttons", "Button Names"})
    extra += std::string("[") + section + "]\r\n0090=x\r\n0091=y\r\n0071=z\r\n0324=v\r\n";
  WriteLang(extra);
  EXPECT_TRUE(SameTexts(Load(), plain));
}

TEST_F(UiTextsTest, MessageHalvesJoinAroundTheName) {
  const UiTexts english = Load();
  struct Case {
    Msg lead, tail;
    const wchar_t* joined;
  };
  for (const Case& c :
       {Case{Msg::CreatedLead, Msg::CreatedTail, L"The New Profile \"Work\" has been successfully created."},
        Case{Msg::ChangesLead, Msg::ChangesDone, L"Changes to Profile \"Work\" successful."},
        Case{Msg::ChangesLead, Msg::ChangesNotMade,
             L"Changes to Profile \"Work\" not made. Are you sure you have created it?"},
        Case{Msg::UpdateLead, Msg::UpdateDone, L"Profile \"Work\" update successful."},
        Case{Msg::UpdateLead, Msg::UpdateFailed, L"Profile \"Work\" update not successful."}})
    EXPECT_EQ(JoinMessage(english.messages, c.lead, L"Work", c.tail), c.joined);

  // Halves from the language file keep their quotes, also a half that is a quote alone.
  WriteLang("[Messages]\r\n0135=Das neue Profil \"\r\n0136=\" ist angelegt.\r\n0153=\"\r\n0154=\"\r\n");
  const UiTexts german = Load();
  EXPECT_EQ(JoinMessage(german.messages, Msg::CreatedLead, L"Work", Msg::CreatedTail),
            L"Das neue Profil \"Work\" ist angelegt.");
  EXPECT_EQ(JoinMessage(german.messages, Msg::UpdateLead, L"Work", Msg::UpdateDone), L"\"Work\"");
}

// Face and size: Profiles.ini over the language file; character set: the language file over
// Profiles.ini, low eight bits. A value that is not a usable number keeps the one before it.
TEST_F(UiTextsTest, FontPrecedenceAndBadNumbers) {
  struct Case {
    const char* lang;      // lines of the language file's [Control]
    const char* profiles;  // Profiles.ini's [Control], or nullptr for no file
    const wchar_t* face;
    int size;
    int charset;
  };
  const Case cases[] = {
      {"Size=10", "Size=12", L"MS Sans Serif", 12, 1},
      {"Size=10", nullptr, L"MS Sans Serif", 10, 1},
      {"Size=10", "", L"MS Sans Serif", 10, 1},
      {"Size=20", "", L"MS Sans Serif", 20, 1},
      {"Charset=204", "Charset=0", L"MS Sans Serif", 8, 204},
      {"", "Charset=238", L"MS Sans Serif", 8, 238},
      {"Charset=256", "", L"MS Sans Serif", 8, 0},
      {"Charset=-1", "", L"MS Sans Serif", 8, 255},
      {"Font=Arial", "Font=Tahoma", L"Tahoma", 8, 1},
      {"Font=Arial", "Size=9", L"Arial", 9, 1},
      {"Font=Arial", "Font=", L"MS Sans Serif", 8, 1},
      {"Font=", nullptr, L"MS Sans Serif", 8, 1},
      // Not a number: the value of the step before stays and the load goes on.
      {"Size=big", "", L"MS Sans Serif", 8, 1},
      {"Size=", "", L"MS Sans Serif", 8, 1},
      {"Size=10", "Size=12pt", L"MS Sans Serif", 10, 1},
      {"Size=0", "Size=-4", L"MS Sans Serif", 8, 1},
      {"Size=99999999999", "", L"MS Sans Serif", 8, 1},
      {"Charset=x", "Charset=204", L"MS Sans Serif", 8, 204},
      {"Charset=161", "Charset=cyr", L"MS Sans Serif", 8, 161},
      {"Font=Arial\r\nSize=x\r\nCharset=y", "Font=Verdana\r\nSize=z\r\nCharset=w", L"Verdana", 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " | " + (c.profiles ? c.profiles : "no Profiles.ini"));
    WriteLang(std::string("[Control]\r\n") + c.lang + "\r\n[Buttons]\r\n0002=&Weg\r\n");
    if (c.profiles)
      WriteProfiles(std::string("[General]\r\nHints=Yes\r\n[Control]\r\n") + c.profiles + "\r\n");
    else
      DeleteFileW(ProfilesPath().c_str());
    const std::string profilesBefore = ReadBytes(ProfilesPath());

    const UiTexts t = Load();
    EXPECT_EQ(t.fontName, c.face);
    EXPECT_EQ(t.fontSize, c.size);
    EXPECT_EQ(t.fontCharset, c.charset);
    EXPECT_EQ(t.captions.at(L"btnDelete"), L"&Weg");
    EXPECT_EQ(t.messages.size(), kMessageCount);
    EXPECT_EQ(MessageText(t.messages, Msg::UpdateFailed), L"\" update not successful.");
    EXPECT_EQ(ReadBytes(ProfilesPath()), profilesBefore);
  }
}

}  // namespace
