// When Apply of the two editing tabs must write nothing: a load that stopped on an error, a text
// in the selector that is no profile name, a missing own button file, lists the user left as they
// were loaded. Over real files of an install whose default and Work share one button file.
#include "ToolbarFixture.h"

namespace kestrune::testing {
namespace {

using RowList = std::vector<std::wstring>;

class ApplyRefusals : public ToolbarTest {
 public:
  // Types a name as the user does: the change event runs under the window's error handler.
  void TypeName(const std::wstring& name) {
    ui::ComboBox& combo = win->ComboName();
    combo.SetText(name);
    SendMessageW(win->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo.hwnd()), CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(combo.hwnd()));
    ui::PumpMessages();
  }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> t;
    for (const Shown& s : services.shown) t.push_back(s.text);
    return t;
  }
  // Every file below the install folder, with its bytes.
  std::map<std::wstring, std::string> Files() const {
    std::map<std::wstring, std::string> out;
    Collect(L"", out);
    return out;
  }

 private:
  void Collect(const std::wstring& rel, std::map<std::wstring, std::string>& out) const {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + rel + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        Collect(rel + name + L"\\", out);
      else
        out[rel + name] = testfiles::ReadBytes(dir + rel + name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
};

// The default install's settings file holds a value that is no number: its load stops before the
// toolbar half, so both tabs still show Work. Neither Apply may write Work's values or an empty
// button list into the default install's files, nor ask anything: only the error shows again.
TEST_F(ApplyRefusals, ALoadStoppedByABadValueLeavesBothTabsUnloaded) {
  Write(L"Opera6.ini", SettingsNaming("standard.ini") + "[TransferWindow]\r\nLogEntryDaysToLive=30 days\r\n");
  TfrmProfile& w = OpenOn(L"Work");
  ASSERT_EQ(Rows(w.ListView1()).size(), 3u);
  (*win)[L"EditTitle"].SetCaption(L"Typed for Work");
  services.shown.clear();
  TypeName(L"Opera");
  const std::wstring error = L"'30 days' is not a valid integer value.";
  ASSERT_EQ(Texts(), std::vector<std::wstring>{error});

  const auto before = Files();
  for (const wchar_t* button : {L"btnApplyBtns", L"btnApplyEdit", L"btnOKEdit"}) {
    SCOPED_TRACE(Narrow(button));
    services.shown.clear();
    Click(button);
    ASSERT_EQ(Texts(), std::vector<std::wstring>{error});
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::AppError);
  }
  EXPECT_TRUE(Files() == before) << "a file changed";
  EXPECT_TRUE(IsOpen());

  // A load that finishes clears it.
  Write(L"Opera6.ini", SettingsNaming("standard.ini"));
  services.shown.clear();
  TypeName(L"Opera");
  EXPECT_TRUE(services.shown.empty());
  (*win)[L"EditTitle"].SetCaption(L"Mine");
  Click(L"btnApplyEdit");
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"Opera\" successful."});
  EXPECT_EQ(IniFile(dir + L"Opera6.ini").ReadString(L"User Prefs", L"Title", L""), L"Mine");
}

// A bad button entry stops only the Toolbar tab: the settings of the same selection still apply.
TEST_F(ApplyRefusals, ABadButtonEntryStopsOnlyTheToolbarTab) {
  Write(L"Buttons\\Bad_buttons.ini", "[Main Button Bar]\r\nButton 0=1;0;10000;1\r\nButton 1=1;0;1OOO1;1\r\n");
  CreateDirectoryW((dir + L"Profiles\\Bad").c_str(), nullptr);
  Write(L"Profiles\\Bad\\Opera6.ini", SettingsNaming("Bad_buttons.ini"));
  TfrmProfile& w = OpenOn(L"Work");
  services.shown.clear();
  TypeName(L"Bad");
  const std::wstring error = L"'1OOO1' is not a valid integer value.";
  ASSERT_EQ(Texts(), std::vector<std::wstring>{error});
  const std::string badButtons = Read(L"Buttons\\Bad_buttons.ini");
  services.shown.clear();
  Click(L"btnApplyBtns");
  EXPECT_EQ(Texts(), std::vector<std::wstring>{error});
  EXPECT_EQ(Read(L"Buttons\\Bad_buttons.ini"), badButtons);

  services.shown.clear();
  w[L"EditTitle"].SetCaption(L"Bad but fine");
  Click(L"btnApplyEdit");
  EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Profile \"Bad\" successful."});
  EXPECT_EQ(IniFile(dir + L"Profiles\\Bad\\Opera6.ini").ReadString(L"User Prefs", L"Title", L""), L"Bad but fine");
}

// Texts that lead out of the profile folder (here to the default install's settings file) are no
// profile names: they have no settings file, on both tabs.
TEST_F(ApplyRefusals, ATextThatIsNoProfileNameReachesNoPath) {
  for (const wchar_t* text : {L"..", L"Work\\..\\..", L"Work/../..", L"./.."}) {
    SCOPED_TRACE(Narrow(text));
    TfrmProfile& w = OpenOn(L"Work");
    TypeName(text);
    const auto before = Files();
    services.shown.clear();
    w[L"EditTitle"].SetCaption(L"Written through the name");
    Click(L"btnApplyBtns");
    Click(L"btnApplyEdit");
    const std::wstring refused = L"Changes to Profile \"" + std::wstring(text) + L"\" not made. Are you sure you have created it?";
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{refused, refused}));
    EXPECT_TRUE(Files() == before) << "a file changed";
    EXPECT_TRUE(Rows(w.ListView1()).empty());
    win.reset();
  }
}

TEST_F(ApplyRefusals, AMissingOwnButtonFileIsReportedAndNothingWritten) {
  Write(L"Profiles\\Work\\Opera6.ini", SettingsNaming("Work_buttons.ini"));
  OpenOn(L"Work");
  const auto before = Files();
  services.shown.clear();
  Click(L"btnApplyBtns");
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error);
  EXPECT_EQ(services.shown[0].text, L"The button file of this profile was not found, so no changes were saved:\n" + dir +
                                        L"Buttons\\Work_buttons.ini");
  EXPECT_TRUE(Files() == before) << "a file changed";
}

// Lists as they were loaded are not written: the file keeps its own form (an entry of both sets,
// a space after of "05"), and no profile is given a file of its own for nothing.
TEST_F(ApplyRefusals, ListsLeftAsLoadedAreNotWritten) {
  Write(L"Buttons\\standard.ini",
        "[Main Button Bar]\r\nButton 0=1;1;10000;05\r\nButton 1=0;1;10999;2\r\nButton 2=1;0;10001;3\r\n");
  const std::string file = Read(L"Buttons\\standard.ini");
  for (const wchar_t* name : {L"Opera", L"Work"}) {
    SCOPED_TRACE(Narrow(name));
    TfrmProfile& w = OpenOn(name);
    const auto before = Files();
    services.shown.clear();
    // A move there and back leaves the lists as loaded.
    ClickItem(w.ListView1(), 0);
    w.SpinButton1DownClick();
    w.SpinButton1UpClick();
    Click(L"btnApplyBtns");
    // No question for the default install, no notice of a file made for the profile.
    EXPECT_EQ(Texts(), std::vector<std::wstring>{L"Changes to Button File Saved."});
      EXPECT_TRUE(Files() == before) << "a file changed";
    win.reset();
  }

  // A real change writes the sets, and the code the catalogue has no name for stays as it was.
  TfrmProfile& w = OpenOn(L"Work");
  ASSERT_EQ(Rows(w.ListView2()), (RowList{L"00|New|5", L"01|Special|2"}));
  ClickItem(w.ListView2(), 1);
  w.SpinButton1UpClick();
  Click(L"btnApplyBtns");
  EXPECT_EQ(IniFile(dir + L"Buttons\\Work_buttons.ini").ReadSectionValues(L"Main Button Bar"),
            (RowList{L"Button 0=0;1;10999;2", L"Button 1=0;1;10000;5", L"Button 2=1;0;10000;5", L"Button 3=1;0;10001;3"}));
  EXPECT_EQ(Read(L"Buttons\\standard.ini"), file);
}

}  // namespace
}  // namespace kestrune::testing
