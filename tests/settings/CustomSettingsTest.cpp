// The Customize tab's settings table over an in-memory settings file and a view of plain values:
// what a load shows, what an Apply writes, and where a bad number stops the load.
#include <gtest/gtest.h>

#include <map>

#include "ini/IniDocument.h"
#include "platform/Error.h"
#include "settings/CustomSettings.h"

using namespace kestrune::settings;
using kestrune::Error;
using kestrune::ini::Document;
using kestrune::ini::Latin1Charset;

namespace {

// A settings file held as bytes, edited in place as the accessor edits the file.
class MemoryFile final : public SettingsFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::wstring Read(const std::wstring& section, const std::wstring& key) const override {
    return Document(bytes_, Latin1Charset()).Get(section, key, L"");
  }
  void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value) override {
    std::string out;
    ASSERT_EQ(Document(bytes_, Latin1Charset()).SetValue(section, key, value, out), kestrune::ini::EditError::None);
    bytes_ = out;
    written.push_back(key);
  }
  const std::string& bytes() const { return bytes_; }
  std::vector<std::wstring> written;

 private:
  std::string bytes_;
};

// The controls as plain values; spin edits clamp as the real ones do.
class PlainView final : public SettingsView {
 public:
  void SetText(const SettingRow& row, const std::wstring& text) override { texts[row.target] = text; }
  void SetNumber(const SettingRow& row, int value) override {
    numbers[row.target] = std::to_wstring(value < row.min ? row.min : value > row.max ? row.max : value);
  }
  void SetTicked(const SettingRow& row, bool ticked) override { ticks[row.target] = ticked; }
  std::wstring Text(const SettingRow& row) const override {
    return row.shown == Shown::Number ? numbers.at(row.target) : texts.at(row.target);
  }
  int Number(const SettingRow& row) const override {
    try {
      const int v = kestrune::StrToInt(numbers.at(row.target));
      return v < row.min ? row.min : v > row.max ? row.max : v;
    } catch (const Error&) {
      return row.min;
    }
  }
  bool Ticked(const SettingRow& row) const override { return ticks.at(row.target); }

  std::map<std::wstring, std::wstring> texts, numbers;
  std::map<std::wstring, bool> ticks;
};

// A view that a load has not touched yet: every control says "old".
PlainView OldView() {
  PlainView v;
  for (const SettingRow& row : SettingsTable()) {
    v.texts[row.target] = L"old";
    v.numbers[row.target] = L"7";
    v.ticks[row.target] = true;
  }
  return v;
}

std::string Value(const MemoryFile& f, const wchar_t* section, const wchar_t* key) {
  std::wstring w = f.Read(section, key);
  return std::string(w.begin(), w.end());
}

TEST(CustomSettings, AFileWithoutTheKeysShowsTheDefaultsAndApplyWritesThemInWriteOrder) {
  MemoryFile file("[User Prefs]\r\nOther=1\r\n");
  PlainView view = OldView();
  LoadRows(file, view);
  EXPECT_EQ(view.texts[L"EditTitle"], L"Opera 5");
  for (const wchar_t* path : {L"DEMail", L"DECache", L"FileNameEDitSplash"}) EXPECT_EQ(view.texts[path], L"");
  EXPECT_EQ(view.numbers[L"SpnLog"], L"14");
  EXPECT_EQ(view.numbers[L"spnWinMax"], L"9");
  for (const wchar_t* box : {L"ChkSplash", L"ChkSplTxt", L"ChkWinBar", L"ChkFSTB"}) EXPECT_FALSE(view.ticks[box]);
  EXPECT_EQ(view.texts[L"attnRed"], L"0");
  EXPECT_EQ(view.texts[L"attnGreen"], L"0");
  EXPECT_EQ(view.texts[L"attnBlue"], L"255");
  EXPECT_EQ(SwatchColour(L"0", L"0", L"255"), kBlue);

  WriteChangedRows(view, {}, file);  // nothing loaded to compare with: every row
  // New keys follow the existing ones of their section in write order; new sections go to the end.
  EXPECT_EQ(file.bytes(),
            "[User Prefs]\r\nOther=1\r\nTitle=Opera 5\r\nCache Directory4=\r\nSplash Image=\r\n"
            "Window Menu Max Item Count=9\r\nShow Splash Screen=1\r\nFullScreenCoverTaskbar=1\r\n"
            "WindowBar Style=0\r\nSplash Text Position=180,200\r\n"
            "[Mail]\r\nMail Root Directory=\r\n"
            "[TransferWindow]\r\nLogEntryDaysToLive=14\r\n"
            "[Winbar Attention]\r\nRed=0\r\nGreen=0\r\nBlue=255\r\n");
  EXPECT_EQ(file.written, (std::vector<std::wstring>{L"Title", L"Mail Root Directory", L"Cache Directory4",
                                                     L"Splash Image", L"LogEntryDaysToLive",
                                                     L"Window Menu Max Item Count", L"Show Splash Screen",
                                                     L"FullScreenCoverTaskbar", L"WindowBar Style",
                                                     L"Splash Text Position", L"Red", L"Green", L"Blue"}));
}

TEST(CustomSettings, StoredValuesAgainstWhatIsShownAndWrittenBack) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    const wchar_t* target;
    const char* shown;  // the text, the number, or "ticked"/"unticked"
    const char* written;
  };
  const Case cases[] = {
      {"User Prefs", "Title", "My Opera", L"EditTitle", "My Opera", "My Opera"},
      {"User Prefs", "Title", "", L"EditTitle", "Opera 5", "Opera 5"},  // empty reads as the default
      {"Mail", "Mail Root Directory", "D:\\Mail", L"DEMail", "D:\\Mail", "D:\\Mail"},
      {"TransferWindow", "LogEntryDaysToLive", "400", L"SpnLog", "365", "365"},  // held at the top
      {"TransferWindow", "LogEntryDaysToLive", "-3", L"SpnLog", "0", "0"},
      {"TransferWindow", "LogEntryDaysToLive", "+20", L"SpnLog", "20", "20"},
      {"User Prefs", "Window Menu Max Item Count", "-3", L"spnWinMax", "0", "0"},
      {"User Prefs", "Window Menu Max Item Count", "51", L"spnWinMax", "50", "50"},
      {"User Prefs", "Show Splash Screen", "0", L"ChkSplash", "ticked", "0"},
      {"User Prefs", "Show Splash Screen", "2", L"ChkSplash", "unticked", "1"},
      {"User Prefs", "Splash Text Position", "2000,2000", L"ChkSplTxt", "ticked", "2000,2000"},
      {"User Prefs", "Splash Text Position", "100,100", L"ChkSplTxt", "unticked", "180,200"},
      {"User Prefs", "Splash Text Position", "2000, 2000", L"ChkSplTxt", "unticked", "180,200"},  // exact
      {"User Prefs", "WindowBar Style", "1", L"ChkWinBar", "ticked", "1"},
      {"User Prefs", "WindowBar Style", "2", L"ChkWinBar", "unticked", "0"},
      {"User Prefs", "FullScreenCoverTaskbar", "0", L"ChkFSTB", "ticked", "0"},
      {"User Prefs", "FullScreenCoverTaskbar", "yes", L"ChkFSTB", "unticked", "1"},
      {"Winbar Attention", "Red", "300", L"attnRed", "300", "300"},  // kept as read
      {"Winbar Attention", "Green", "007", L"attnGreen", "007", "007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    MemoryFile file(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
    PlainView view = OldView();
    const RowValues loaded = LoadRows(file, view);
    EXPECT_EQ(loaded, ShownValues(view)) << "the load tells what the view shows";
    const std::wstring target = c.target;
    std::string shown;
    if (view.ticks.count(target) && (target.rfind(L"Chk", 0) == 0)) {
      shown = view.ticks[target] ? "ticked" : "unticked";
    } else {
      const std::wstring& w = view.numbers.count(target) && (target == L"SpnLog" || target == L"spnWinMax")
                                  ? view.numbers[target]
                                  : view.texts[target];
      shown.assign(w.begin(), w.end());
    }
    EXPECT_EQ(shown, c.shown);
    WriteChangedRows(view, {}, file);  // nothing loaded to compare with: every row
    const std::wstring section(c.section, c.section + strlen(c.section)), key(c.key, c.key + strlen(c.key));
    EXPECT_EQ(Value(file, section.c_str(), key.c_str()), c.written);
  }
}

TEST(CustomSettings, ANumberThatDoesNotConvertStopsTheLoadAtItsRow) {
  MemoryFile file(
      "[User Prefs]\r\nTitle=New\r\nCache Directory4=C:\\c\r\nWindow Menu Max Item Count=5\r\nWindowBar Style=1\r\n"
      "[TransferWindow]\r\nLogEntryDaysToLive=ten\r\n");
  PlainView view = OldView();
  try {
    LoadRows(file, view);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.text(), L"'ten' is not a valid integer value");
  }
  EXPECT_EQ(view.texts[L"EditTitle"], L"New");  // rows 1 to 4: the new selection
  EXPECT_EQ(view.texts[L"DECache"], L"C:\\c");
  EXPECT_EQ(view.texts[L"FileNameEDitSplash"], L"");
  EXPECT_EQ(view.numbers[L"SpnLog"], L"7");  // the row itself and all later ones: as before
  EXPECT_EQ(view.numbers[L"spnWinMax"], L"7");
  EXPECT_TRUE(view.ticks[L"ChkSplash"]);
  EXPECT_EQ(view.texts[L"attnRed"], L"old");

  // The colour texts are all stored before any of them is converted.
  MemoryFile colours("[Winbar Attention]\r\nRed=1\r\nGreen=2\r\nBlue=x\r\n");
  view = OldView();
  LoadRows(colours, view);
  EXPECT_EQ(view.texts[L"attnBlue"], L"x");
  EXPECT_EQ(view.numbers[L"SpnLog"], L"14");
  EXPECT_THROW(SwatchColour(view.texts[L"attnRed"], view.texts[L"attnGreen"], view.texts[L"attnBlue"]), Error);
}

TEST(CustomSettings, SwatchTakesTheLowEightBitsAndTheCaptionTheTexts) {
  struct Case {
    const wchar_t *r, *g, *b;
    unsigned colour;
  };
  for (const Case& c : {Case{L"0", L"0", L"255", 0xFF0000u}, Case{L"300", L"0", L"0", 44u},
                        Case{L"007", L"256", L"-1", 0xFF0007u}, Case{L"+16", L"511", L"1", 0x01FF10u}}) {
    SCOPED_TRACE(ColourCaption(c.r, c.g, c.b).size());
    EXPECT_EQ(SwatchColour(c.r, c.g, c.b), c.colour);
  }
  EXPECT_EQ(ColourCaption(L"300", L"0", L"255"), L"300 : 0 : 255");
  ColourTexts t = TextsOf(0x00FF0007);
  EXPECT_EQ(t.red + L"," + t.green + L"," + t.blue, L"7,0,255");
  try {
    SwatchColour(L"1", L"", L"z");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.text(), L"'' is not a valid integer value");  // green is converted before blue
  }
}

TEST(CustomSettings, SettingsFileRule) {
  struct Case {
    const char* name;
    std::vector<std::wstring> existing;
    const wchar_t* expected;
  };
  const std::wstring dir = L"C:\\Opera\\";
  const Case cases[] = {
      {"Work", {L"C:\\Opera\\Profiles/Work/Opera6.ini", L"C:\\Opera\\Profiles/Work/Opera.ini"},
       L"C:\\Opera\\Profiles/Work/Opera6.ini"},
      {"Work", {L"C:\\Opera\\Profiles/Work/Opera.ini"}, L"C:\\Opera\\Profiles/Work/Opera.ini"},
      {"Work", {}, L"C:\\Opera\\Profiles/Work/Opera.ini"},  // no file: the answer all the same
      {"Opera", {L"C:\\Opera\\Opera6.ini"}, L"C:\\Opera\\Opera6.ini"},
      {"Opera", {}, L"C:\\Opera\\Profiles/Opera/Opera.ini"},  // the second step is taken for Opera too
      {"opera", {L"C:\\Opera\\Opera6.ini"}, L"C:\\Opera\\Profiles/opera/Opera.ini"},  // letter case counts
      {"", {}, L"C:\\Opera\\Profiles//Opera.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name(c.name, c.name + strlen(c.name));
    auto exists = [&](const std::wstring& p) {
      return std::find(c.existing.begin(), c.existing.end(), p) != c.existing.end();
    };
    EXPECT_EQ(SettingsFileOf(dir, L"C:\\Opera\\Opera6.ini", name, exists), c.expected);
  }
}

TEST(CustomSettings, ApplyChangesOnlyTheThirteenKeys) {
  const std::string before =
      "; comment\r\n[User Prefs]\r\n  title = Old\r\nX=1\r\n\r\n[mail]\nMail Root Directory=M\n[Other]\rA=b\r"
      "[TRANSFERWINDOW]\r\nLogEntryDaysToLive=20\r\n[Winbar Attention]\r\nRed=1\r\nGreen=2\r\nBlue=3";
  MemoryFile file(before);
  PlainView view = OldView();
  LoadRows(file, view);
  WriteChangedRows(view, {}, file);  // nothing loaded to compare with: every row
  // Values the file had are written back unchanged; the missing keys are added where they belong.
  EXPECT_EQ(file.bytes(),
            "; comment\r\n[User Prefs]\r\n  title = Old\r\nX=1\r\nCache Directory4=\r\nSplash Image=\r\n"
            "Window Menu Max Item Count=9\r\nShow Splash Screen=1\r\nFullScreenCoverTaskbar=1\r\n"
            "WindowBar Style=0\r\nSplash Text Position=180,200\r\n\r\n[mail]\nMail Root Directory=M\n[Other]\rA=b\r"
            "[TRANSFERWINDOW]\r\nLogEntryDaysToLive=20\r\n[Winbar Attention]\r\nRed=1\r\nGreen=2\r\nBlue=3");
}

// Only what the user changed since the load is written: values the view cannot show as they stand
// (a number out of range, an unticked box's many forms, a missing key shown as its default) stay.
TEST(CustomSettings, ApplyWritesOnlyTheRowsChangedSinceTheLoad) {
  const std::string before =
      "[User Prefs]\r\nWindow Menu Max Item Count=-3\r\nSplash Text Position=100,100\r\n"
      "[TransferWindow]\r\nLogEntryDaysToLive=400\r\n[Winbar Attention]\r\nRed=007\r\n";
  MemoryFile file(before);
  PlainView view = OldView();
  const RowValues loaded = LoadRows(file, view);
  EXPECT_EQ(loaded, ShownValues(view)) << "the load tells what the view shows";
  EXPECT_TRUE(WriteChangedRows(view, loaded, file).empty());
  EXPECT_EQ(file.bytes(), before);

  view.texts[L"DEMail"] = L"D:\\Mail";
  view.numbers[L"SpnLog"] = L"500";  // typed over the range (the load showed 365): held at the top
  view.numbers[L"spnWinMax"] = L"00";  // another text of the number shown: still a change
  const RowValues written = WriteChangedRows(view, loaded, file);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[1].second, L"365");
  EXPECT_EQ(written[2].second, L"0");
  EXPECT_EQ(file.written,
            (std::vector<std::wstring>{L"Mail Root Directory", L"LogEntryDaysToLive", L"Window Menu Max Item Count"}));
  EXPECT_EQ(file.bytes(),
            "[User Prefs]\r\nWindow Menu Max Item Count=0\r\nSplash Text Position=100,100\r\n"
            "[TransferWindow]\r\nLogEntryDaysToLive=365\r\n[Winbar Attention]\r\nRed=007\r\n"
            "[Mail]\r\nMail Root Directory=D:\\Mail\r\n");
}

}  // namespace
