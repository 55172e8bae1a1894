// Apply on the Toolbar tab over real files: the selection's own button file, the settings file,
// the button list, the sets written, and what stays untouched.
#include "ToolbarFixture.h"

namespace kestrune::testing {
namespace {

using RowList = std::vector<std::wstring>;

// What was shown, as "kind:text".
std::vector<std::wstring> Shown(const FakeServices& s) {
  std::vector<std::wstring> out;
  for (const auto& m : s.shown) {
    // Any kind other than the four named here comes out as "app:", which is how the errors caught
    // by the window's handler show up in the tests below.
    const wchar_t* kind = m.kind == ui::MsgKind::Information ? L"info:"
                          : m.kind == ui::MsgKind::Confirm   ? L"confirm:"
                          : m.kind == ui::MsgKind::Warning   ? L"warning:"
                          : m.kind == ui::MsgKind::Error     ? L"error:"
                                                             : L"app:";
    out.push_back(kind + m.text);
  }
  return out;
}

// The file's text outside its "Main Button Bar" section.
std::string Outside(const std::string& file) {
  const size_t from = file.find("[Main Button Bar]");
  // The search needs a CR LF before the next header and leaves that pair in the result, so
  // "[A]\r\nx=1\r\n[Main Button Bar]\r\nButton 0=...\r\n[B]" gives "[A]\r\nx=1\r\n" followed by
  // "\r\n[B]". Without the section, from + 1 wraps round to 0, but the next line returns before
  // the result is used.
  const size_t to = file.find("\r\n[", from + 1);
  if (from == std::string::npos) return file;
  return file.substr(0, from) + (to == std::string::npos ? "" : file.substr(to));
}

// Work starts on the file it shares with the default install. A changed list must go into a copy
// named after the profile, while the shared file and the default install's settings keep every
// byte.
TEST_F(ToolbarTest, AProfileOnASharedFileGetsItsOwnCopy) {
  TfrmProfile& w = OpenOn(L"Work");
  ClickItem(w.ListView1(), 0);
  Click(L"btnRemove");
  Click(L"btnApplyBtns");
  EXPECT_EQ(Shown(services), (std::vector<std::wstring>{
                                 L"info:Creating a custom button file for this Profile -Work_buttons.ini",
                                 L"info:Changes to Button File Saved."}));
  EXPECT_EQ(Read(L"Buttons\\standard.ini"), kShared);
  const std::string own = Read(L"Buttons\\Work_buttons.ini");
  EXPECT_EQ(Outside(own), Outside(kShared));
  const IniFile ownIni(dir + L"Buttons\\Work_buttons.ini");
  // Both lists go into one run of numbers: first the rows of the second list (0;1), then those of
  // the first (1;0). With New removed from the first list, Open and Save follow as Button 2 and
  // Button 3.
  EXPECT_EQ(ownIni.ReadSectionValues(L"Main Button Bar"),
            (RowList{L"Button 0=0;1;10032;0", L"Button 1=0;1;10031;2", L"Button 2=1;0;10001;3", L"Button 3=1;0;10002;5"}));
  EXPECT_EQ(IniFile(dir + L"Profiles\\Work\\Opera6.ini").ReadString(L"User Prefs", L"Button Set", L""),
            L"Work_buttons.ini");
  // The button list holds a count line and then one path per line, the file copied from before the
  // new copy.
  EXPECT_EQ(Read(L"Profiles\\Work\\button.dat"),
            "2\r\n" + Narrow(dir) + "Buttons\\standard.ini\r\n" + Narrow(dir) + "Buttons\\Work_buttons.ini\r\n");
  EXPECT_EQ(Read(L"Opera6.ini"), SettingsNaming("standard.ini"));
  // The reload shows the new file.
  EXPECT_EQ(w.buttons.set, L"Work_buttons.ini");
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|Open|3", L"01|Save|5"}));

  // Now the profile has its own file: only the final message.
  services.shown.clear();
  // Row 1 of the second list is also Button 1 in the file, because that list is written first.
  // Typing 9 therefore turns 0;1;10031;2 into 0;1;10031;9.
  ClickItem(w.ListView2(), 1);
  SetWindowTextW(Space().hwnd(), L"9");
  Click(L"btnApplyBtns");
  EXPECT_EQ(Shown(services), std::vector<std::wstring>{L"info:Changes to Button File Saved."});
  EXPECT_EQ(ownIni.ReadString(L"Main Button Bar", L"Button 1", L""), L"0;1;10031;9");
  // The count stays at 2, as an Apply into the profile's own file adds no further path.
  EXPECT_EQ(Read(L"Profiles\\Work\\button.dat").substr(0, 3), "2\r\n");
  EXPECT_EQ(Read(L"Buttons\\standard.ini"), kShared);
}

TEST_F(ToolbarTest, TheDefaultInstallAsksBeforeItGetsItsOwnFile) {
  struct Case {
    int answer;
    std::vector<std::wstring> shown;  // after the question
    bool ownFile;
  };
  const wchar_t* question =
      L"confirm:Changing the default buttonset is not recomended. Changing it will change the toolbar buttons for all "
      L"Profiles using it. Do you want to create a new button information file file that will apply just to Opera "
      L"default?";
  const Case cases[] = {
      {IDNO, {L"info:Changes to Button File Saved."}, false},
      {IDYES, {L"info:Creating a custom button file for Opera -Opera_buttons.ini", L"info:Changes to Button File Saved."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownFile ? "yes" : "no");
    // The round answered with no writes into the shared file itself, so each round puts back both
    // files and deletes the own one before the window opens and loads them.
    Write(L"Buttons\\standard.ini", kShared);
    Write(L"Opera6.ini", SettingsNaming("standard.ini"));
    DeleteFileW((dir + L"Buttons\\Opera_buttons.ini").c_str());
    TfrmProfile& w = OpenOn(L"Opera");
    ClickItem(w.ListView2(), 0);
    Click(L"btnRemove");
    services.shown.clear();
    // One answer is queued for the one question; it decides which file the checks below look at.
    services.answers = {c.answer};
    Click(L"btnApplyBtns");
    std::vector<std::wstring> expected{question};
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(Shown(services), expected);
    EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::YesNo);
    const std::wstring written = c.ownFile ? L"Buttons\\Opera_buttons.ini" : L"Buttons\\standard.ini";
    // Removing row 0 of the second list (10032) moves 10031 with its 2 up to Button 0, whichever
    // file was written.
    EXPECT_EQ(IniFile(dir + written).ReadString(L"Main Button Bar", L"Button 0", L""), L"0;1;10031;2");
    EXPECT_EQ(Outside(Read(written.c_str())), Outside(kShared));
    EXPECT_EQ(Read(L"Buttons\\Opera_buttons.ini") != "<missing>", c.ownFile);
    if (c.ownFile) {
      EXPECT_EQ(Read(L"Buttons\\standard.ini"), kShared);
    }
    EXPECT_EQ(IniFile(dir + L"Opera6.ini").ReadString(L"User Prefs", L"Button Set", L""),
              c.ownFile ? L"Opera_buttons.ini" : L"standard.ini");
    EXPECT_EQ(Read(L"Profiles\\Work\\Opera6.ini"), SettingsNaming("standard.ini"));
    win.reset();
  }
}

// The set names are compared with their case, so work_buttons.ini does not count as Work's own
// file and a copy is made. On Windows both spellings name the same file, so the copy is written
// over its own source and must not lose its contents.
TEST_F(ToolbarTest, AButtonSetDifferingOnlyInCaseIsAnotherFile) {
  Write(L"Buttons\\work_buttons.ini", "[Main Button Bar]\nButton 0=1;0;10000;1\n[Tail]\nx=1");
  Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("work_buttons.ini"));
  Write(L"Profiles\\Work\\button.dat", "1\r\nC:\\old.ini\r\n");
  TfrmProfile& w = OpenOn(L"Work");
  Add(L"Find", "full");
  Click(L"btnApplyBtns");
  EXPECT_EQ(Shown(services), (std::vector<std::wstring>{
                                 L"info:Creating a custom button file for this Profile -Work_buttons.ini",
                                 L"info:Changes to Button File Saved."}));
  EXPECT_EQ(IniFile(dir + L"Profiles\\Work\\Opera6.ini").ReadString(L"User Prefs", L"Button Set", L""),
            L"Work_buttons.ini");
  // The text copy ended every line with CR LF; the sets were written into it.
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"),
            "[Main Button Bar]\r\nButton 0=1;0;10000;1\r\nButton 1=1;0;10227;3\r\n[Tail]\r\nx=1\r\n");
  // The count goes from 1 to 2 and the new path is added at the end; the older line stays,
  // although its file has nothing to do with this install.
  EXPECT_EQ(Read(L"Profiles\\Work\\button.dat"), "2\r\nC:\\old.ini\r\n" + Narrow(dir) + "Buttons\\Work_buttons.ini\r\n");
  EXPECT_EQ(Rows(w.ListView1()), (RowList{L"00|New|1", L"01|Find|3"}));
  // The two are standard.ini and the one file that both spellings reach.
  EXPECT_EQ(testfiles::FilesIn(dir + L"Buttons\\"), 2u) << "no file left over";
}

TEST_F(ToolbarTest, AReadOnlyButtonFileGivesTheErrorAndStaysAsItWas) {
  Write(L"Buttons\\Work_buttons.ini", kShared);
  Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("Work_buttons.ini"));
  SetFileAttributesW((dir + L"Buttons\\Work_buttons.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  struct Case {
    const char* what;
    std::function<void(TfrmProfile&)> edit;
  };
  const Case cases[] = {
      {"a removal", [this](TfrmProfile& w) { ClickItem(w.ListView1(), 0); Click(L"btnRemove"); }},
      {"every button removed: only deletes", [this](TfrmProfile& w) {
         // Row 0 is removed until each list is empty, since the rows below move up. Apply then has
         // no entry to write and only keys to delete, and that path must report the read-only file
         // as well.
         for (ui::ListView* list : {&w.ListView1(), &w.ListView2()})
           while (list->Count() > 0) { ClickItem(*list, 0); Click(L"btnRemove"); }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmProfile& w = OpenOn(L"Work");
    c.edit(w);
    services.shown.clear();
    Click(L"btnApplyBtns");
    EXPECT_EQ(Shown(services), std::vector<std::wstring>{L"app:Unable to write to " + dir + L"Buttons\\Work_buttons.ini."});
    EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), kShared);
    win.reset();
  }
  // Windows refuses to delete a read-only file, so the attribute has to go before the install
  // folder can be cleared away.
  SetFileAttributesW((dir + L"Buttons\\Work_buttons.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The file holds Button 1 three times, once in lower case. Deleting only the first copy would
// leave another to be read as Button 1 at the reload, and a button would come back in place of the
// removed one.
TEST_F(ToolbarTest, ARemovedButtonGoesWithEveryCopyOfItsKey) {
  Write(L"Buttons\\Work_buttons.ini",
        "[Main Button Bar]\r\nButton 0=1;0;10000;1\r\nButton 1=1;0;10001;2\r\nButton 1=1;0;10002;3\r\n"
        "button 1=1;0;10004;4\r\n[Tail]\r\nx=1\r\n");
  Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("Work_buttons.ini"));
  TfrmProfile& w = OpenOn(L"Work");
  ClickItem(w.ListView1(), 1);
  Click(L"btnRemove");
  services.shown.clear();
  Click(L"btnApplyBtns");
  EXPECT_EQ(Shown(services), std::vector<std::wstring>{L"info:Changes to Button File Saved."});
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), "[Main Button Bar]\r\nButton 0=1;0;10000;1\r\n[Tail]\r\nx=1\r\n");
  EXPECT_EQ(Rows(w.ListView1()), RowList{L"00|New|1"});
}

// Nobody has no settings file, so Apply stops at the refusal: no button file is made for the name,
// and the set loaded for Opera stays in the window.
TEST_F(ToolbarTest, NoSettingsFileMeansNoApply) {
  TfrmProfile& w = OpenOn(L"Opera");
  Choose(L"Nobody");
  Click(L"btnApplyBtns");
  EXPECT_EQ(Shown(services), std::vector<std::wstring>{
                                 L"error:Changes to Profile \"Nobody\" not made. Are you sure you have created it?"});
  EXPECT_EQ(Read(L"Buttons\\standard.ini"), kShared);
  EXPECT_EQ(testfiles::FilesIn(dir + L"Buttons\\"), 1u);
  EXPECT_EQ(w.buttons.set, L"standard.ini");
}

// The notice of the new file comes before the copying, so it shows even though the copy then
// fails. The settings file is switched only after a copy that worked, which is why it still names
// gone.ini.
TEST_F(ToolbarTest, AMissingSourceStopsApplyBeforeAnythingIsMade) {
  Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("gone.ini"));
  TfrmProfile& w = OpenOn(L"Work");
  Click(L"btnApplyBtns");
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[0].text, L"Creating a custom button file for this Profile -Work_buttons.ini");
  EXPECT_EQ(services.shown[1].kind, ui::MsgKind::AppError);
  // Only the start of the message is compared; what follows the path is left open.
  EXPECT_EQ(services.shown[1].text.find(L"Cannot open file " + dir + L"Buttons\\gone.ini"), 0u);
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), "<missing>");
  EXPECT_EQ(Read(L"Profiles\\Work\\Opera6.ini"), SettingsNaming("gone.ini"));
  EXPECT_EQ(w.buttons.set, L"gone.ini");
}

// This pins the order of Apply: copy the file, name it in the settings, update the button list,
// write the sets. The count line "one" stops it at the third step, so the profile already uses its
// copy, but the copy still holds the removed button.
TEST_F(ToolbarTest, ABadButtonListStopsApplyAfterTheCopy) {
  Write(L"Profiles\\Work\\button.dat", "one\r\n");
  TfrmProfile& w = OpenOn(L"Work");
  ClickItem(w.ListView1(), 0);
  Click(L"btnRemove");
  Click(L"btnApplyBtns");
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[1].text, L"'one' is not a valid integer value.");
  EXPECT_EQ(Read(L"Buttons\\Work_buttons.ini"), std::string(kShared));  // copied, the sets not yet written
  EXPECT_EQ(IniFile(dir + L"Profiles\\Work\\Opera6.ini").ReadString(L"User Prefs", L"Button Set", L""),
            L"Work_buttons.ini");
  EXPECT_EQ(Read(L"Profiles\\Work\\button.dat"), "one\r\n");
}

}  // namespace
}  // namespace kestrune::testing
