// The browser's own copies in VirtualStore, planted as Windows leaves them for a user whose browser
// wrote under a protected folder: the tabs show them, Apply writes them, creation copies from them
// and a rename takes them along, while the real files stay byte for byte as they were.
#include <windows.h>

#include <map>

#include "creation/CreationFixture.h"
#include "registry/RenameDialog.h"
#include "platform/GrantAccess.h"
#include "platform/InstallAccess.h"
#include "platform/VirtualStore.h"

namespace kestrune::testing {
namespace {

class VirtualStoreCopies : public CreationTest {
 public:
  void SetUp() override {
    CreationTest::SetUp();
    store = access::VirtualStorePath(access::LocalAppData(), dir);
    ASSERT_FALSE(store.empty());
    MakeFolders(store + L"Profiles\\Home\\");
    // The browser's copy of the settings file: the install's, with its own title.
    std::string settings = testfiles::ReadBytes(dir + L"Opera6.ini");
    settings.replace(settings.find("Title=Opera"), 11, "Title=As the browser has it");
    testfiles::WriteBytes(store + L"Opera6.ini", settings);
    testfiles::WriteBytes(store + L"Opera6.adr", "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=the browser's own\r\n");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles\\Home").c_str(), nullptr);
    Write(L"Profiles\\Home\\Opera6.ini", "[User Prefs]\r\nTitle=Opera - Home\r\n");
    testfiles::WriteBytes(store + L"Profiles\\Home\\Opera6.ini", "[User Prefs]\r\nTitle=Home as the browser has it\r\n");
    Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=1\r\nNum1=Home\r\n[Home]\r\nOpera Path=" + BrowserA() +
                               "\r\nProfile Path=" + BrowserA() + "\\Profiles\\Home\r\n");
    Snapshot(dir, L"", real);
  }
  void TearDown() override {
    win.reset();
    files::SetVirtualStore({}, {});
    testfiles::RemoveFolder(store);
    CreationTest::TearDown();
  }
  static void MakeFolders(const std::wstring& path) {
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
      CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  void Choose(const std::wstring& name) {
    win->ComboName().SetText(name);
    win->ComboNameChange();
    ui::PumpMessages();
  }
  std::map<std::wstring, std::string> Real() const {
    std::map<std::wstring, std::string> now;
    Snapshot(dir, L"", now);
    return now;
  }

  std::wstring store;  // the install's VirtualStore folder, with its backslash
  std::map<std::wstring, std::string> real;
};

TEST_F(VirtualStoreCopies, AreShownWrittenAndCopiedFromWhileTheRealFilesStay) {
  TfrmProfile& w = Open();
  w.PageControl1().SetActivePage(w[L"tabCustom"]);
  Choose(L"Opera");
  EXPECT_EQ(w[L"EditTitle"].Caption(), L"As the browser has it");
  Choose(L"Home");
  EXPECT_EQ(w[L"EditTitle"].Caption(), L"Home as the browser has it");
  // Apply writes the copy.
  Choose(L"Opera");
  w[L"EditTitle"].SetCaption(L"Changed");
  Click(L"btnApplyEdit");
  EXPECT_EQ(Key(store + L"Opera6.ini", L"User Prefs", L"Title"), L"Changed");
  EXPECT_TRUE(Real() == real) << "a real file changed";

  // A new profile copies the browser's bookmarks, not the real file's.
  w.PageControl1().SetActivePage(w[L"tabProfiles"]);
  Create(L"Work");
  EXPECT_EQ(testfiles::ReadBytes(Profile(L"Work") + L"Work.adr"),
            "Opera Hotlist version 2.0\r\n#URL\r\n\tNAME=the browser's own\r\n");
  testfiles::RemoveFolder(Profile(L"Work"));
}

// The profile's folder and the browser's copy of it move together; the settings the rename reads
// and writes are the browser's.
TEST_F(VirtualStoreCopies, ARenameTakesTheBrowsersCopiesAlong) {
  Open();
  Choose(L"Home");
  RenameAnswer answer;
  answer.name = L"Trip";
  const UINT_PTR timer = AnswerNextRename(answer);
  Click(L"btnRename");
  StopAnswering(timer);
  ASSERT_TRUE(answer.shown);
  EXPECT_EQ(GetFileAttributesW((dir + L"Profiles\\Home").c_str()), INVALID_FILE_ATTRIBUTES) << "not renamed";
  EXPECT_EQ(GetFileAttributesW((store + L"Profiles\\Home").c_str()), INVALID_FILE_ATTRIBUTES) << "the copy stayed";
  EXPECT_EQ(Key(store + L"Profiles\\Trip\\Opera6.ini", L"User Prefs", L"Title"), L"Home as the browser has it");
  EXPECT_EQ(testfiles::ReadBytes(dir + L"Profiles\\Trip\\Opera6.ini"), "[User Prefs]\r\nTitle=Opera - Home\r\n")
      << "the real file moved as it was";
  EXPECT_EQ(win->ComboName().Text(), L"Trip");
}

}  // namespace
}  // namespace kestrune::testing
