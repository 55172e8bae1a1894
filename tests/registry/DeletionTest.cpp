// Deleting a profile from the main window, through the shell's real move to the recycle bin with
// its confirmation answered by the test.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <map>

#include "ShellConfirmation.h"
#include "Trash.h"
#include "app/MainWindowFixture.h"
#include "ini/IniFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Shortcut.h"
#include "registry/Deletion.h"
#include "registry/ProfileFiles.h"
#include "registry/Registry.h"

namespace kestrune::testing {
namespace {

using Names = std::vector<std::wstring>;

// Presses the main window's Delete button and checks what is left: the folder, the recycle bin,
// Profiles.ini, the messages and the name selector. A test writes profile folders and a matching
// Profiles.ini, opens the window, and deletes while ShellConfirmation answers the shell's box. It
// then compares snapshots of whole folder trees taken before and after. HandOverTest adds profiles
// that use each other's files, and DeletionUnderAnotherHome runs under a HOME of its own. Where a
// test works through several cases, it closes the window and clears the folders and the trash
// between them, since the cases share one install folder.
const wchar_t kDeleted[] = L"Profile deleted! Its folder is in the Recycle-Bin.";
const wchar_t kEntryRemoved[] = L"Profile deleted! You can now delete the desktop icon.";  // its folder was gone
// Follows kDeleted directly and starts with the line break; each file then follows on a line of
// its own.
const wchar_t kAlong[] = L"\nThese of its files went to the Recycle-Bin with it:";
const wchar_t kNotDeleted[] = L"No Profile deleted.";

// What Delete says when the folder's drive has no recycle bin.
std::wstring NoRecycleBin(const std::wstring& folder) {
  return L"The Recycle Bin is not available for the folder \"" + folder + L"\", so nothing was deleted.";
}

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(static_cast<char>(c));
  return s;
}

class DeletionTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The base class goes first, because Write and dir used below belong to it.
    MainWindowTest::SetUp();
    wchar_t home[1024] = {};
    // Kept so that the test that changes XDG_DATA_HOME can put it back. The buffer starts zeroed,
    // so an unset variable gives an empty string.
    GetEnvironmentVariableW(L"XDG_DATA_HOME", home, 1024);
    trashHome = home;
    // A fatal failure here keeps the test body from running, so nothing is deleted when there is
    // no trash to look into. TearDown still runs.
    ASSERT_TRUE(trash.Available()) << "neither XDG_DATA_HOME nor HOME is set";
    Write(L"Opera6.ini", "[User Prefs]\r\nTitle=Opera\r\n");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  }
  void TearDown() override {
    // Folders are taken out of the trash here too, so a test that an ASSERT ended early leaves
    // none behind.
    for (const std::wstring& folder : made) trash.Remove(folder);
    MainWindowTest::TearDown();
  }

  std::wstring Folder(const std::wstring& name) const { return dir + L"Profiles\\" + name; }

  // A profile folder with text, binary and nested files and an empty folder.
  void MakeProfile(const std::wstring& name) {
    const std::wstring f = Folder(name) + L"\\";
    CreateDirectoryW(f.c_str(), nullptr);
    CreateDirectoryW((f + L"Mail").c_str(), nullptr);
    CreateDirectoryW((f + L"Cache4").c_str(), nullptr);
    testfiles::WriteBytes(f + L"Opera6.ini", "[User Prefs]\r\nTitle=Opera - " + Narrow(name) + "\r\n");
    // The length is passed because a zero byte stands in the middle; without it the string would
    // end after the first line.
    testfiles::WriteBytes(f + name + L".adr", std::string("Opera Hotlist\r\n\0\xff\xfe bytes\n", 24));
    testfiles::WriteBytes(f + L"Mail\\inbox.mbs", "From: a\r\n\r\nbody");
    // Whoever makes a profile folder records it here, and the clean-up goes by this list.
    made.push_back(Folder(name));
  }

  // Profiles.ini with the given entries, each registered at its own folder.
  static std::string Registry(const Names& names, const std::wstring& base) {
    std::string text = "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=" + std::to_string(names.size()) + "\r\n";
    for (size_t i = 0; i < names.size(); ++i) text += "Num" + std::to_string(i + 1) + "=" + Narrow(names[i]) + "\r\n";
    for (const std::wstring& name : names)
      text += "[" + Narrow(name) + "]\r\nOpera Path=" + Narrow(base.substr(0, base.size() - 1)) +
              "\r\nProfile Path=" + Narrow(base) + "Profiles\\" + Narrow(name) + "\r\n";
    return text;
  }

  std::string RegistryBytes() const { return Read(L"Profiles.ini"); }
  // Empties the trash's entry of a file again.
  void RemoveTrashedFile(const std::wstring& original) const {
    // A path can be in the trash more than once, so this goes on until no entry of it is found.
    while (auto entry = trash.Find(original)) {
      // The entry comes with a closing separator, as for a folder, and a file's path must not have
      // one.
      const std::wstring file = entry->substr(0, entry->size() - 1);
      // The trash keeps the file under files and its record under info: ...\files\Work.lnk belongs
      // to ...\info\Work.lnk.trashinfo. The 7 is the length of "\files\". The last match is taken,
      // since a folder further up may also be called files.
      const size_t files = file.rfind(L"\\files\\");
      DeleteFileW(file.c_str());
      DeleteFileW((file.substr(0, files) + L"\\info\\" + file.substr(files + 7) + L".trashinfo").c_str());
    }
  }
  Names Section(const std::wstring& section) const { return IniFile(dir + L"Profiles.ini").ReadSectionValues(section); }

  // Presses Delete with the selector showing `name`, the shell's confirmation answered `answer`.
  void Delete(const std::wstring& name, int answer) {
    win->ComboName().SetText(name);
    // Messages from opening the window or from an earlier Delete are dropped, so the tests can
    // count exactly those of this one.
    services.shown.clear();
    // Has to exist before the click, because the shell's box opens and is answered while Click is
    // still running.
    ShellConfirmation confirmation(answer, win->hwnd());
    Click(L"btnDelete");
    // The findings are copied into members, since the watcher ends with this method and the tests
    // read them afterwards.
    confirmed = confirmation.Seen();
    boxes = confirmation.Boxes();
    confirmationOwned = confirmation.Owned();
    mainEnabledWhileAsked = confirmation.WatchedEnabled();
    confirmationTitle = confirmation.Title();
  }

  std::wstring trashHome;
  Trash trash;
  // Profile folders to clear away, whether they still stand in the install folder or lie in the
  // trash by then.
  Names made;
  bool confirmed = false, confirmationOwned = false, mainEnabledWhileAsked = false;
  int boxes = 0;
  std::wstring confirmationTitle;
};

// Which registered paths can only be the profile's own folder.
TEST(DeletionPath, OnlyAProfilesOwnFolder) {
  struct Case {
    const wchar_t* path;
    const wchar_t* name;
    bool accepted;
  };
  // The path must be a full one joined with backslashes, end in the profile's name and have a
  // folder called exactly Profiles just above that. Letter case does not count, and one closing
  // backslash is allowed. Names that Windows resolves to another folder are refused even when the
  // text matches: "Work." opens Work, and ".." is the folder above.
  const Case cases[] = {
      {L"C:\\Opera\\Profiles\\Work", L"Work", true},
      {L"C:\\Opera\\Profiles\\Work\\", L"Work", true},       // one trailing backslash
      {L"c:\\opera\\PROFILES\\work", L"Work", true},          // letter case aside
      {L"C:\\Profiles\\Work", L"Work", true},
      {L"C:\\Opera\\\\Profiles\\Work", L"Work", true},       // a browser folder that ended in a backslash
      {L"\\\\server\\share\\Profiles\\Work", L"Work", true},
      {L"C:\\Opera\\Profiles\\Work\\\\", L"Work", false},    // two
      {L"C:\\Opera\\Profiles\\Work", L"Wor", false},
      {L"C:\\Opera\\MyProfiles\\Work", L"Work", false},
      {L"C:\\Opera\\Profiles", L"Profiles", false},
      {L"C:\\Opera\\Profiles\\Work", L"", false},
      {L"", L"Work", false},
      {L"\\Profiles\\Work", L"Work", false},                   // not a full path
      {L"Profiles\\Work", L"Work", false},
      {L"C:/Opera/Profiles/Work", L"Work", false},                // not joined with backslashes
      {L"C:\\Opera\\Profiles\\Work.", L"Work.", false},         // is the folder Work
      {L"C:\\Opera\\Profiles\\Work ", L"Work ", false},
      {L"C:\\Opera\\Profiles\\..", L"..", false},              // is the folder above
      {L"C:\\Opera\\Profiles\\CON", L"CON", false},            // a device
      {L"C:\\Opera\\Profiles\\a\\Profiles\\b", L"a\\Profiles\\b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kestrune::registry::IsProfileFolderOf(c.path, c.name), c.accepted) << Narrow(c.path) << " / " << Narrow(c.name);
}

TEST_F(DeletionTest, YesMovesTheFolderWholeToTheTrashAndRemovesExactlyItsEntry) {
  struct Case {
    const char* what;
    Names registered;
    const wchar_t* gone;  // the registered profile the typed name deletes
    const wchar_t* typed;
    // Registers the deleted profile with one backslash after its folder name, which must make no
    // difference.
    bool trailingBackslash;
    Names after;  // the selector afterwards
  };
  const Case cases[] = {
      {"the middle one of three", {L"Home", L"Work", L"Travel"}, L"Work", L"Work", false, {L"Home", L"Travel", L"Opera"}},
      {"a path ending in a backslash", {L"Home", L"Work"}, L"Work", L"Work", true, {L"Home", L"Opera"}},
      {"the name typed in another case", {L"Home", L"Work", L"Travel"}, L"Work", L"WORK", false,
       {L"Home", L"Travel", L"Opera"}},
      {"an accented name typed in another case", {L"\u00dcber", L"Home"}, L"\u00dcber", L"\u00fcBER", false,
       {L"Home", L"Opera"}},
      {"the only profile", {L"Work"}, L"Work", L"Work", false, {L"Opera"}},
  };
  // The rounds share the install folder, the desktop and the trash, so each one has to clear what
  // it made before the next begins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::wstring& name : c.registered) MakeProfile(name);
    std::string registry = Registry(c.registered, dir);
    if (c.trailingBackslash) {
      const std::string path = Narrow(dir) + "Profiles\\" + Narrow(c.gone) + "\r\n";
      // The line break in the search text ties the match to a whole value. It cannot hit an "Opera
      // Path" line, which ends at the install folder.
      registry.replace(registry.find(path), path.size(), Narrow(dir) + "Profiles\\" + Narrow(c.gone) + "\\\r\n");
    }
    Write(L"Profiles.ini", registry);
    wchar_t desktop[MAX_PATH];
    SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
    const std::wstring shortcut = std::wstring(desktop) + L"\\" + c.gone + L".lnk";
    // Has the name that the profile's shortcut would have, but not the content of one. A deletion
    // that went by the name alone would take it, and the check further down would fail.
    testfiles::WriteBytes(shortcut, "L\0\0\0shortcut");
    // The snapshot has to come before the deletion; afterwards it is compared with the tree that
    // lies in the trash.
    const auto before = Tree(Folder(c.gone) + L"\\");
    Open();

    Delete(c.typed, IDYES);
    EXPECT_TRUE(confirmed) << "the shell asked";
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(confirmationOwned) << "the main window owns the shell's box";
    EXPECT_FALSE(mainEnabledWhileAsked) << "a second Delete could start meanwhile";
    EXPECT_TRUE(IsWindowEnabled(win->hwnd()));
    EXPECT_EQ(GetFileAttributesW(Folder(c.gone).c_str()), INVALID_FILE_ATTRIBUTES) << "folder still there";
    const auto trashed = trash.Find(Folder(c.gone));
    ASSERT_TRUE(trashed.has_value()) << "not in the trash";
    EXPECT_EQ(Tree(*trashed), before) << "the trash holds it whole";

    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, kDeleted);
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);
    EXPECT_TRUE(Section(c.gone).empty()) << "section left";
    // The selector ends with Opera, the main install, which is not a registered profile. Dropping
    // it turns Home, Travel, Opera into the names that Profiles.ini must still list, Home and
    // Travel.
    Names expected = c.after;
    expected.pop_back();
    EXPECT_EQ(kestrune::registry::ProfileNames(IniFile(dir + L"Profiles.ini"), false), expected);
    EXPECT_EQ(IniFile(dir + L"Profiles.ini").ReadString(L"Profiles", L"ProfileCount", L""),
              std::to_wstring(c.registered.size() - 1));
    for (const std::wstring& other : c.registered) {
      if (other == c.gone) continue;
      // Both keys of each other profile must survive the removal and the new numbering.
      EXPECT_EQ(Section(other).size(), 2u) << "section of another";
    }
    EXPECT_EQ(win->ComboName().Items(), c.after);
    EXPECT_EQ(win->ComboName().Text(), L"Opera");
    EXPECT_NE(testfiles::ReadBytes(shortcut), "<missing>") << "a file that is no shortcut of the profile stays";

    DeleteFileW(shortcut.c_str());
    // The window is closed before its folders are removed; the next round opens a new one on a new
    // registry.
    win.reset();
    for (const std::wstring& folder : made) {
      // The deleted profile is in the trash and the others are on disk, so both removals run for
      // each folder.
      trash.Remove(folder);
      testfiles::RemoveFolder(folder + L"\\");
    }
    made.clear();
  }
}

TEST_F(DeletionTest, NoInTheShellsConfirmationChangesNothing) {
  MakeProfile(L"Work");
  Write(L"Profiles.ini", Registry({L"Work"}, dir));
  const std::string registry = RegistryBytes();
  const auto before = Tree(Folder(L"Work") + L"\\");
  Open();
  // Only the shell hears this No. The program has to notice that the folder did not move, and then
  // leave both Profiles.ini and the selector alone.
  Delete(L"Work", IDNO);
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(Tree(Folder(L"Work") + L"\\"), before);
  EXPECT_FALSE(trash.Find(Folder(L"Work")).has_value());
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, kNotDeleted);
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error);
  EXPECT_EQ(RegistryBytes(), registry);
  EXPECT_EQ(win->ComboName().Items(), (Names{L"Work", L"Opera"}));
  EXPECT_EQ(win->ComboName().Text(), L"Work") << "the selector stays as it was";
}

// The shell's file operation object as a system that has one: it tells the watch before and after
// it deletes the item, and deletes it without a place in the bin unless the watch stops it.
class FakeFileOperation final : public IFileOperation {
 public:
  // The flags are what the sink is told before the deletion: 0 says that the item will not be
  // recycled, TSF_DELETE_RECYCLE_IF_POSSIBLE that it will.
  explicit FakeFileOperation(DWORD preDeleteFlags) : flags_(preDeleteFlags) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    *out = riid == IID_IUnknown || riid == IID_IFileOperation ? this : nullptr;
    // COM wants the out pointer set to null when an interface is refused, so it is written before
    // this test.
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // The count is copied first, because refs_ is gone once the object has deleted itself.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Advise(IFileOperationProgressSink* sink, DWORD* cookie) override {
    // The sink is kept without a reference of its own. It must stay alive until Unadvise or the
    // end of the operation.
    sink_ = sink;
    *cookie = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override {
    sink_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetOperationFlags(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetOwnerWindow(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteItem(IShellItem* item, IFileOperationProgressSink*) override {
    // The item is borrowed as well, so the caller has to hold it until PerformOperations returns.
    item_ = item;
    wchar_t* path = nullptr;
    // The shell allocates the name, so it is copied and then released with CoTaskMemFree. The copy
    // is what PerformOperations deletes by.
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
      path_ = path;
      CoTaskMemFree(path);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PerformOperations() override {
    // The sink is called without a null check, so Advise has to come before this call and Unadvise
    // after it. A failure from the sink is its veto: the folder stays untouched, and the operation
    // reports that it was cancelled.
    if (FAILED(sink_->PreDeleteItem(flags_, item_))) {
      aborted_ = TRUE;
      return COPYENGINE_E_USER_CANCELLED;
    }
    testfiles::RemoveFolder(path_ + L"\\");
    // The last argument is the item's new place in the bin. Null together with S_OK says that the
    // item was deleted and that no copy of it is left.
    sink_->PostDeleteItem(flags_, item_, S_OK, nullptr);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAnyOperationsAborted(WINBOOL* aborted) override {
    *aborted = aborted_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressMessage(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetProgressDialog(IOperationsProgressDialog*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetProperties(IPropertyChangeArray*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ApplyPropertiesToItem(IShellItem*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ApplyPropertiesToItems(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RenameItem(IShellItem*, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RenameItems(IUnknown*, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE MoveItem(IShellItem*, IShellItem*, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE MoveItems(IUnknown*, IShellItem*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyItem(IShellItem*, IShellItem*, LPCWSTR, IFileOperationProgressSink*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyItems(IUnknown*, IShellItem*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeleteItems(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NewItem(IShellItem*, DWORD, LPCWSTR, LPCWSTR, IFileOperationProgressSink*) override {
    return E_NOTIMPL;
  }

 private:
  // Starts at one, the reference that whoever creates the object owns and has to release.
  ULONG refs_ = 1;
  DWORD flags_;
  IFileOperationProgressSink* sink_ = nullptr;
  IShellItem* item_ = nullptr;
  std::wstring path_;
  WINBOOL aborted_ = FALSE;
};

// Where the shell would delete the folder for good, the deletion stops it: nothing is deleted and
// the entry stays. Where the shell deleted it all the same, the folder is gone and so is its entry,
// and the message says that it went for good.
TEST_F(DeletionTest, TheShellNeverDeletesAFolderForGoodUnsaid) {
  struct Case {
    const char* what;
    DWORD flags;  // what the shell tells before it deletes
    bool gone;
  };
  // With flags 0 the sink can stop the operation beforehand. In the second case the flags promise
  // the bin, so only the missing new item afterwards reveals the loss.
  for (const Case& c : {Case{"it would not recycle", 0, false},
                        Case{"it says it recycles, then deletes for good", TSF_DELETE_RECYCLE_IF_POSSIBLE, true}}) {
    SCOPED_TRACE(c.what);
    MakeProfile(L"Work");
    MakeProfile(L"Home");
    Write(L"Profiles.ini", Registry({L"Work", L"Home"}, dir));
    const std::string registry = RegistryBytes();
    const auto before = Tree(Folder(L"Work") + L"\\");
    // The cast to the interface comes before the pointer turns into void*, since the receiver can
    // only cast it back to that same type. The lambda refers to c, so the maker is cleared again
    // within the round.
    desktop::testing::SetFileOperationMaker([&]() -> void* { return static_cast<IFileOperation*>(new FakeFileOperation(c.flags)); });
    Open();
    Delete(L"Work", IDYES);
    desktop::testing::SetFileOperationMaker(nullptr);
    ASSERT_EQ(services.shown.size(), 1u);
    if (c.gone) {
      EXPECT_FALSE(desktop::FolderExists(Folder(L"Work")));
      EXPECT_TRUE(Section(L"Work").empty()) << "a folder that is gone came back into the registry";
      EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Information);
      EXPECT_NE(services.shown[0].text.find(L"The recycle bin could not take \"" + Folder(L"Work") +
                                            L"\", and the shell deleted it for good."),
                std::wstring::npos)
          << Narrow(services.shown[0].text);
      EXPECT_EQ(win->ComboName().Items(), (Names{L"Home", L"Opera"}));
    } else {
      EXPECT_EQ(Tree(Folder(L"Work") + L"\\"), before) << "deleted though the shell would not recycle";
      EXPECT_EQ(RegistryBytes(), registry);
      EXPECT_EQ(services.shown[0].text, kNotDeleted);
      EXPECT_EQ(win->ComboName().Items(), (Names{L"Work", L"Home", L"Opera"}));
    }
    // The bin is empty in both cases: either the folder never left, or it went without a copy.
    EXPECT_FALSE(trash.Find(Folder(L"Work")).has_value());
    win.reset();
    for (const std::wstring& folder : made) testfiles::RemoveFolder(folder + L"\\");
    made.clear();
    services.shown.clear();
  }
}

// A profile made on the first tab, deleted again: its folder goes, and its desktop shortcut with it.
TEST_F(DeletionTest, AProfileMadeOnTheFirstTabGoesToTheTrashWithItsShortcut) {
  Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + Narrow(dir.substr(0, dir.size() - 1)) +
                           "\r\n[User Prefs]\r\nDirectory Image=dir.gif\r\n");
  Write(L"Opera.exe", "MZ");
  // Recorded before Apply makes the folder, so it is cleared away even when one of the checks
  // below ends the test.
  made.push_back(Folder(L"Trip"));
  const std::wstring shortcut = shell::DesktopFolder() + L"\\Trip.lnk";
  Open();
  win->ComboName().SetText(L"Trip");
  Click(L"btnApply");
  // Without a profile that was really made, the deletion below would prove nothing, so these
  // checks end the test at once.
  ASSERT_EQ(services.shown.size(), 1u);
  ASSERT_EQ(services.shown[0].kind, ui::MsgKind::Information) << Narrow(services.shown[0].text);
  const auto before = Tree(Folder(L"Trip") + L"\\");
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(win->ComboName().Items(), (Names{L"Trip", L"Opera"}));

  Delete(L"Trip", IDYES);
  EXPECT_TRUE(confirmed);
  const auto trashed = trash.Find(Folder(L"Trip"));
  ASSERT_TRUE(trashed.has_value());
  EXPECT_EQ(Tree(*trashed), before);
  // The constants are arrays, so one side of each plus has to be a std::wstring; two arrays cannot
  // be added.
  EXPECT_EQ(services.shown.back().text, kDeleted + std::wstring(kAlong) + L"\n" + shortcut);
  EXPECT_EQ(win->ComboName().Items(), Names{L"Opera"});
  // The count stays in the file as 0 when the last profile goes; the key is not dropped.
  EXPECT_EQ(IniFile(dir + L"Profiles.ini").ReadString(L"Profiles", L"ProfileCount", L""), L"0");
  EXPECT_EQ(GetFileAttributesW(shortcut.c_str()), INVALID_FILE_ATTRIBUTES) << "the desktop shortcut stays";
  EXPECT_TRUE(trash.Find(shortcut).has_value()) << "the shortcut is not in the trash";
  // TearDown clears only folders from the trash, so the shortcut's entry is removed here.
  RemoveTrashedFile(shortcut);
}

// The shortcuts that start the browser with the profile's settings file, whatever their names, and
// its own button file go with it; a button file that another profile names too stays.
TEST_F(DeletionTest, ItsShortcutsAndOwnButtonFileGoWithIt) {
  // The same folder with and without its closing backslash: d to build paths on, b for MAINDIR.
  const std::string d = Narrow(dir), b = Narrow(dir.substr(0, dir.size() - 1));
  Write(L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + b + "\r\n[User Prefs]\r\nButton Directory=" + d +
                           "Buttons\r\nButton Set=standard.ini\r\n");
  CreateDirectoryW((dir + L"Buttons").c_str(), nullptr);
  // In the second round both profiles name Work_buttons.ini. It then belongs to Home as well and
  // has to outlive Work.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "Home names Work's button file too" : "Work's own");
    for (const wchar_t* name : {L"Work", L"Home"}) MakeProfile(name);
    for (const wchar_t* name : {L"Work", L"Home"})
      testfiles::WriteBytes(Folder(name) + L"\\Opera6.ini", "[User Prefs]\r\nButton Directory=" + d + "Buttons\r\nButton Set=" +
                                                                 (shared || std::wstring(name) == L"Work" ? "Work" : "Home") +
                                                                 "_buttons.ini\r\n");
    for (const wchar_t* file : {L"Buttons\\Work_buttons.ini", L"Buttons\\Home_buttons.ini"}) Write(file, "[Main Button Bar]\r\n");
    Write(L"Profiles.ini", Registry({L"Work", L"Home"}, dir));
    const std::wstring desktop = shell::DesktopFolder() + L"\\";
    const std::wstring work = Folder(L"Work") + L"\\Opera6.ini";
    // Two of Work's (one with another name, started relative to the browser folder), one of Home's.
    shell::SaveShortcut(desktop + L"Work.lnk", registry::ShortcutFor(dir.substr(0, dir.size() - 1), work));
    // This shortcut matches only once its argument is joined to the install folder and letter case
    // is ignored. Comparing the text, or the shortcut's file name, would miss it.
    shell::SaveShortcut(desktop + L"Browse at work.lnk", {dir + L"OPERA.EXE", L"profiles\\work\\opera6.ini", dir});
    shell::SaveShortcut(desktop + L"Home.lnk", registry::ShortcutFor(dir.substr(0, dir.size() - 1), Folder(L"Home") + L"\\Opera6.ini"));
    Open();
    Delete(L"Work", IDYES);
    ASSERT_EQ(services.shown.size(), 1u);
    const std::wstring& text = services.shown[0].text;
    // Work's two shortcuts go in either round, and its button file only when Home does not name it
    // too.
    std::vector<std::wstring> gone = {desktop + L"Browse at work.lnk", desktop + L"Work.lnk"};
    if (!shared) gone.push_back(dir + L"Buttons\\Work_buttons.ini");
    // Searching backwards from position 0 can match only there, so this asks whether the message
    // begins with that text.
    EXPECT_EQ(text.rfind(kDeleted + std::wstring(kAlong), 0), 0u) << Narrow(text);
    for (const std::wstring& file : gone) {
      EXPECT_NE(text.find(L"\n" + file), std::wstring::npos) << Narrow(file);
      EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << Narrow(file);
      EXPECT_TRUE(trash.Find(file).has_value()) << Narrow(file);
      RemoveTrashedFile(file);
    }
    // One line break opens the heading and one stands before each file, so three files make four.
    // A further file in the message would show here.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), static_cast<long>(gone.size()) + 1) << Narrow(text);
    EXPECT_NE(GetFileAttributesW((desktop + L"Home.lnk").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW((dir + L"Buttons\\Home_buttons.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((dir + L"Buttons\\Work_buttons.ini").c_str()) != INVALID_FILE_ATTRIBUTES, shared);
    // Home's shortcut rightly survived, so the test removes it itself; otherwise it would stay on
    // the desktop.
    DeleteFileW((desktop + L"Home.lnk").c_str());
    win.reset();
    for (const std::wstring& folder : made) {
      trash.Remove(folder);
      testfiles::RemoveFolder(folder + L"\\");
    }
    made.clear();
  }
}

// An own file that cannot go stays, and so do those after it; an error names them.
TEST_F(DeletionTest, OwnFilesThatCannotGoAreNamed) {
  const std::string d = Narrow(dir);
  CreateDirectoryW((dir + L"Buttons").c_str(), nullptr);
  const std::wstring link = shell::DesktopFolder() + L"\\Work.lnk", buttons = dir + L"Buttons\\Work_buttons.ini";
  bool seen = false;
  // Which operation moves the shortcut is not fixed here. Each round lets the n-th file operation
  // fail, starting with the first, until the one that failed was the shortcut's.
  for (unsigned long long n = 1; n < 12 && !seen; ++n) {
    SCOPED_TRACE(n);
    MakeProfile(L"Work");
    testfiles::WriteBytes(Folder(L"Work") + L"\\Opera6.ini", "[User Prefs]\r\nButton Directory=" + d + "Buttons\r\nButton Set=Work_buttons.ini\r\n");
    Write(L"Buttons\\Work_buttons.ini", "[Main Button Bar]\r\n");
    Write(L"Profiles.ini", Registry({L"Work"}, dir));
    shell::SaveShortcut(link, registry::ShortcutFor(dir.substr(0, dir.size() - 1), Folder(L"Work") + L"\\Opera6.ini"));
    Open();
    // Set after Open, so that the failure strikes the deletion and not the start of the window.
    files::testing::FailOperation(n);
    Delete(L"Work", IDYES);
    const std::vector<std::wstring> ops = files::testing::Operations();
    files::testing::FailOperation(0);
    const bool linkFailed = ops.size() >= n && ops[n - 1] == link;
    // Operations count from 1 and the list from 0. When fewer than n took place, none failed, and
    // the size check keeps the index in range.
    if (linkFailed) {
      seen = true;
      // The folder had already gone, so its success is told first. The error then names the
      // shortcut that failed and also the button file, which came after it and was left alone.
      ASSERT_EQ(services.shown.size(), 2u);
      EXPECT_EQ(services.shown[0].text, kDeleted);
      EXPECT_EQ(services.shown[1].kind, ui::MsgKind::Error);
      EXPECT_EQ(services.shown[1].text, L"These of its files could not be moved to the Recycle-Bin and are still there:\n" + link +
                                            L"\n" + buttons);
      EXPECT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
      EXPECT_NE(GetFileAttributesW(buttons.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // Whether the shortcut stayed or was moved depends on n, so both its desktop file and its
    // trash entry are cleared.
    DeleteFileW(link.c_str());
    RemoveTrashedFile(link);
    RemoveTrashedFile(buttons);
    win.reset();
    for (const std::wstring& folder : made) {
      trash.Remove(folder);
      testfiles::RemoveFolder(folder + L"\\");
    }
    made.clear();
  }
  EXPECT_TRUE(seen) << "the shortcut was never the operation that failed";
}

// Without a recycle bin the shell would delete the folder for good: nothing is asked or deleted.
// Wine finds its trash once per process, so the case runs in a process of its own whose
// XDG_DATA_HOME is a file, where no trash can be made.
TEST_F(DeletionTest, WithoutARecycleBinNothingIsDeleted) {
  wchar_t child[8] = {};
  // The variable tells the two processes apart. Without it this is the parent, which starts the
  // program again for this one test and returns; with it this is the child, which runs the case
  // below.
  if (!GetEnvironmentVariableW(L"KESTRUNE_NO_TRASH", child, 8)) {
    Write(L"not-a-folder", "x");
    // Wine reads XDG_DATA_HOME as a Unix path, so the Windows path has to be translated.
    const std::string unixFile = UnixPath(dir + L"not-a-folder");
    ASSERT_FALSE(unixFile.empty());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // CreateProcessW may write into the command line, so it is passed from a string that can be
    // changed and not from a literal.
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=DeletionTest.WithoutARecycleBinNothingIsDeleted";
    // The child gets no environment of its own and inherits the parent's, so both variables are
    // set here just for the start.
    SetEnvironmentVariableW(L"KESTRUNE_NO_TRASH", L"1");
    SetEnvironmentVariableW(L"XDG_DATA_HOME", std::wstring(unixFile.begin(), unixFile.end()).c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    // Put back before the first ASSERT, so that a failed start cannot leave the later tests
    // without a trash.
    SetEnvironmentVariableW(L"KESTRUNE_NO_TRASH", nullptr);
    SetEnvironmentVariableW(L"XDG_DATA_HOME", trashHome.c_str());
    ASSERT_TRUE(started);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so the test cannot pass if no exit code can be read. A gtest program
    // returns 0 when its tests passed.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u) << "the case failed in its own process";
    return;
  }
  MakeProfile(L"Work");
  Write(L"Profiles.ini", Registry({L"Work"}, dir));
  const std::string registry = RegistryBytes();
  const auto before = Tree(Folder(L"Work") + L"\\");
  Open();
  Delete(L"Work", IDYES);
  // The box would have been answered with Yes, so a deletion for good would also show in the tree
  // compared next.
  EXPECT_FALSE(confirmed) << "the shell asked to delete for good";
  EXPECT_EQ(Tree(Folder(L"Work") + L"\\"), before);
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, NoRecycleBin(Folder(L"Work")));
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error);
  EXPECT_EQ(RegistryBytes(), registry);
  EXPECT_EQ(win->ComboName().Items(), (Names{L"Work", L"Opera"}));
}

// A registered profile whose folder is gone: the user is asked, and Yes removes the entry as a
// deletion does; No leaves everything as it was. The shell is never asked.
TEST_F(DeletionTest, AnEntryWhoseFolderIsGoneIsRemovedWhenTheUserSaysYes) {
  struct Case {
    const char* what;
    const wchar_t* typed;
    int answer;
    const wchar_t* path;  // the entry's "Profile Path" below the install folder
  };
  const Case cases[] = {
      {"yes", L"Work", IDYES, L"Profiles\\Work"},
      {"yes, the name typed in another case", L"WORK", IDYES, L"Profiles\\Work"},
      {"yes, a path ending in a backslash", L"Work", IDYES, L"Profiles\\Work\\"},
      {"no", L"Work", IDNO, L"Profiles\\Work"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Folders are made for Home and Travel only. Work stands in Profiles.ini without one, which is
    // the state under test.
    MakeProfile(L"Home");
    MakeProfile(L"Travel");
    std::string registry = Registry({L"Home", L"Work", L"Travel"}, dir);
    const std::string work = "Profile Path=" + Narrow(dir) + "Profiles\\Work\r\n";
    // The search text includes the line break, so it replaces Work's whole value and leaves the
    // other sections alone.
    registry.replace(registry.find(work), work.size(), "Profile Path=" + Narrow(dir + c.path) + "\r\n");
    Write(L"Profiles.ini", registry);
    const auto home = Tree(Folder(L"Home") + L"\\"), travel = Tree(Folder(L"Travel") + L"\\");
    Open();
    // Answers the program's own question. The Yes given to Delete on the next line is for the
    // shell's box, which must not appear.
    services.answers = {c.answer};
    Delete(c.typed, IDYES);
    EXPECT_FALSE(confirmed) << "the shell was asked";
    ASSERT_GE(services.shown.size(), 1u);
    // The question quotes the name as it was typed, so WORK stays in capitals although the entry
    // is called Work.
    EXPECT_EQ(services.shown[0].text,
              std::wstring(L"The folder of the Profile \"") + c.typed + L"\" no longer exists. Remove the Profile from the list?");
    EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);
    EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(Tree(Folder(L"Home") + L"\\"), home);
    EXPECT_EQ(Tree(Folder(L"Travel") + L"\\"), travel);
    if (c.answer == IDYES) {
      ASSERT_EQ(services.shown.size(), 2u);
      EXPECT_EQ(services.shown[1].text, kEntryRemoved);
      EXPECT_EQ(services.shown[1].kind, ui::MsgKind::Information);
      EXPECT_TRUE(Section(L"Work").empty()) << "section left";
      EXPECT_EQ(kestrune::registry::ProfileNames(IniFile(dir + L"Profiles.ini"), false), (Names{L"Home", L"Travel"}));
      EXPECT_EQ(IniFile(dir + L"Profiles.ini").ReadString(L"Profiles", L"ProfileCount", L""), L"2");
      EXPECT_EQ(Section(L"Home").size(), 2u);
      EXPECT_EQ(Section(L"Travel").size(), 2u);
      EXPECT_EQ(win->ComboName().Items(), (Names{L"Home", L"Travel", L"Opera"}));
      EXPECT_EQ(win->ComboName().Text(), L"Opera");
    } else {
      EXPECT_EQ(services.shown.size(), 1u);
      // The bytes are compared, so a rewrite with the same meaning would fail here too.
      EXPECT_EQ(RegistryBytes(), registry);
      EXPECT_EQ(win->ComboName().Items(), (Names{L"Home", L"Work", L"Travel", L"Opera"}));
      EXPECT_EQ(win->ComboName().Text(), c.typed);
    }
    win.reset();
    for (const std::wstring& folder : made) testfiles::RemoveFolder(folder + L"\\");
    made.clear();
  }
}

// Refusals never reach the shell: no confirmation, every folder and Profiles.ini as they were.
TEST_F(DeletionTest, RefusalsLeaveEveryFolderInPlace) {
  struct Case {
    const char* what;
    const wchar_t* typed;
    const char* profilePath;  // the typed name's "Profile Path"; "<dir>" stands for the install folder; nullptr: no key
    const char* count;        // "ProfileCount"; nullptr: no key
    bool registry;            // Profiles.ini exists
    bool readOnly;            // and is read-only
    const wchar_t* message;   // nullptr: nothing shown
    ui::MsgKind kind;
  };
  const wchar_t* opera = L"The Profile named Opera is the main Opera install. It Cannot be deleted.";
  // Most cases register a path that is not the typed profile's own folder, though it often exists
  // and would be costly to lose. The cases with a bad count or a read-only file carry a good path.
  // They show that the registry is checked before the folder is touched.
  const Case cases[] = {
      {"the default install", L"Opera", "<dir>Profiles\\Work", "2", true, false, opera, ui::MsgKind::Warning},
      {"an empty selector", L"", "<dir>Profiles\\Work", "2", true, false, L"No Profile selected.", ui::MsgKind::Warning},
      {"no Profiles.ini", L"Work", nullptr, nullptr, false, false, nullptr, ui::MsgKind::Warning},
      {"the default install in another case", L"opera", "<dir>Profiles\\Work", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"no Profile Path", L"Work", nullptr, "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"an empty Profile Path", L"Work", "", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"a folder that is gone", L"Work", "<dir>Profiles\\Gone\\Work", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"the install folder", L"Work", "<dir>", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"the install folder without backslash", L"Work", "<dir-", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"the Profiles folder", L"Work", "<dir>Profiles", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"another profile's folder", L"Work", "<dir>Profiles\\Home", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"a drive", L"Work", "C:\\", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"a way out through ..", L"Work", "<dir>Profiles\\Work\\..\\..\\Profiles\\Work\\..", "2", true, false, kNotDeleted,
       ui::MsgKind::Error},
      {"a relative path", L"Work", "Profiles\\Work", "2", true, false, kNotDeleted, ui::MsgKind::Error},
      {"a name that resolves to the install folder", L"..", "<dir>Profiles\\..", "2", true, false, kNotDeleted,
       ui::MsgKind::Error},
      {"a name that resolves to another profile", L"Home.", "<dir>Profiles\\Home.", "2", true, false, kNotDeleted,
       ui::MsgKind::Error},
      {"a name holding a path", L"Work\\..\\Home", "<dir>Profiles\\Work\\..\\Home", "2", true, false, kNotDeleted,
       ui::MsgKind::Error},
      {"a name holding a forward path", L"Work/../Home", "<dir>Profiles\\Work/../Home", "2", true, false, kNotDeleted,
       ui::MsgKind::Error},
      {"a damaged count", L"Work", "<dir>Profiles\\Work", "two", true, false, L"'two' is not a valid integer value.",
       ui::MsgKind::AppError},
      {"no count", L"Work", "<dir>Profiles\\Work", nullptr, true, false, L"'' is not a valid integer value.",
       ui::MsgKind::AppError},
      {"a Profiles.ini that cannot be written", L"Work", "<dir>Profiles\\Work", "2", true, true, nullptr,
       ui::MsgKind::AppError},
  };
  MakeProfile(L"Home");
  MakeProfile(L"Work");
  const auto home = Tree(Folder(L"Home") + L"\\");
  const auto work = Tree(Folder(L"Work") + L"\\");
  // Taken before there is a Profiles.ini, so the later count is one higher in the cases that write
  // one.
  const auto install = Tree(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Windows does not delete a read-only file, so the attribute has to go first. The call fails
    // harmlessly when there is no file.
    SetFileAttributesW((dir + L"Profiles.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((dir + L"Profiles.ini").c_str());
    std::string registry;
    if (c.registry) {
      registry = "[Profiles]\r\n";
      if (c.count) registry += std::string("ProfileCount=") + c.count + "\r\n";
      registry += "Num1=Home\r\nNum2=Work\r\n[Home]\r\nProfile Path=" + Narrow(dir) + "Profiles\\Home\r\n";
      // The section is named after the typed text, so the typed name finds its path. An empty name
      // and Opera have no section of their own, so the path goes under Work.
      registry += "[" + Narrow(*c.typed && std::wstring(c.typed) != L"Opera" ? c.typed : L"Work") + "]\r\n";
      if (c.profilePath) {
        std::string path = c.profilePath;
        // The five characters of "<dir>" give way to the install folder with its backslash, so
        // "<dir>Profiles" becomes that folder's Profiles. "<dir-" is the folder without the
        // backslash and has to be the whole text.
        if (path.rfind("<dir>", 0) == 0) path = Narrow(dir) + path.substr(5);
        if (path == "<dir-") path = Narrow(dir.substr(0, dir.size() - 1));
        registry += "Profile Path=" + path + "\r\n";
      }
      Write(L"Profiles.ini", registry);
      if (c.readOnly) SetFileAttributesW((dir + L"Profiles.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    }
    Open();
    // Taken from the open window, since what it lists differs between the cases; only a change
    // made by the click counts.
    const Names listed = win->ComboName().Items();
    Delete(c.typed, IDYES);
    EXPECT_FALSE(confirmed) << "the shell was asked";
    if (c.message || c.readOnly) {
      ASSERT_EQ(services.shown.size(), 1u);
      // The read-only case has no text in the table, because its message holds the install folder,
      // which is known only at run time.
      EXPECT_EQ(services.shown[0].text, c.message ? c.message : L"Unable to write to " + dir + L"Profiles.ini.");
      EXPECT_EQ(services.shown[0].kind, c.kind);
    } else {
      // Without a Profiles.ini the click does nothing at all, not even show a message.
      EXPECT_TRUE(services.shown.empty());
    }
    EXPECT_EQ(Tree(Folder(L"Home") + L"\\"), home);
    EXPECT_EQ(Tree(Folder(L"Work") + L"\\"), work);
    EXPECT_EQ(Tree(dir).size(), install.size() + (c.registry ? 1 : 0)) << "install folder";
    EXPECT_EQ(RegistryBytes(), c.registry ? registry : "<missing>");
    EXPECT_EQ(win->ComboName().Items(), listed);
    EXPECT_EQ(win->ComboName().Text(), c.typed);
    win.reset();
  }
}

// Kid and Pal use files and folders inside Home. Deleting Home asks first; on Yes each goes to
// its first user, every user follows it, and then the folder goes. No, a No in the shell's
// confirmation and a failed move all leave every file as it was.
class HandOverTest : public DeletionTest {
 protected:
  void SetUp() override {
    DeletionTest::SetUp();
    for (const wchar_t* name : {L"Home", L"Kid", L"Pal"}) MakeProfile(name);
    const std::string home = Narrow(Folder(L"Home"));
    // Home and Pal both get a Contacts.adr with different content, so the hand-over meets a name
    // that is already taken and must not overwrite it.
    testfiles::WriteBytes(Folder(L"Home") + L"\\Contacts.adr", "Opera Hotlist version 2.0\r\n#CONTACT\r\n\tNAME=Ann\r\n");
    testfiles::WriteBytes(Folder(L"Pal") + L"\\Contacts.adr", "Pal's own contacts");
    testfiles::WriteBytes(Folder(L"Kid") + L"\\Opera6.ini",
                          "[User Prefs]\r\nHot List File Ver2=" + home + "\\Home.adr\r\n[Mail]\r\nMail Root Directory=" + home + "\\Mail\r\n");
    // Pal spells Home.adr in capitals and gives Contacts.adr relative to the install folder. Both
    // still have to be recognised as files of Home.
    testfiles::WriteBytes(Folder(L"Pal") + L"\\Opera6.ini",
                          "[User Prefs]\r\nHot List File Ver2=" + home + "\\HOME.ADR\r\n[MailBox]\r\nAddressFile=Profiles\\Home\\Contacts.adr\r\n");
    Write(L"Profiles.ini", Registry({L"Home", L"Kid", L"Pal"}, dir));
  }
  // Keys are the profile's name and the path inside it, plus Profiles.ini. One comparison thus
  // covers moved files, edited settings and the registry together.
  std::map<std::wstring, std::string> Everything() const {
    std::map<std::wstring, std::string> all;
    for (const wchar_t* name : {L"Home", L"Kid", L"Pal"})
      for (const auto& [path, bytes] : Tree(Folder(name) + L"\\")) all[std::wstring(name) + L"\\" + path] = bytes;
    all[L"Profiles.ini"] = RegistryBytes();
    return all;
  }
};

TEST_F(HandOverTest, SharedFilesGoToTheirUsersBeforeTheFolderGoes) {
  const auto before = Everything();
  // Read now, because these files are no longer in Home after the last step.
  const std::string adr = Read(L"Profiles\\Home\\Home.adr"), contacts = Read(L"Profiles\\Home\\Contacts.adr"),
                    inbox = Read(L"Profiles\\Home\\Mail\\inbox.mbs");
  Open();

  // No: nothing is deleted, and the shell is not asked.
  services.answers = {IDNO};
  // The Yes is for the shell's box. If the program asked the shell in spite of the No, the
  // deletion would go through and the comparison would fail.
  Delete(L"Home", IDYES);
  EXPECT_FALSE(confirmed);
  ASSERT_EQ(services.shown.size(), 1u);
  const std::wstring home = Folder(L"Home");
  EXPECT_EQ(services.shown[0].text,
            L"Other profiles use files or folders inside the folder of the profile \"Home\":\n"
            L"Kid: Home.adr, Mail\nPal: Home.adr, Contacts.adr\n\n"
            L"Yes moves each of them into the folder of the first profile that uses it, and then deletes the profile. No deletes nothing.");
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Confirm);
  EXPECT_EQ(services.shown[0].buttons, ui::MsgButtons::YesNoDefaultNo);
  EXPECT_TRUE(Everything() == before);

  // Yes, then No in the shell's confirmation: what was handed over comes back.
  services.answers = {IDYES};
  // The hand-over is already done when the shell asks. A No must therefore move the files back and
  // restore the edited settings as well.
  Delete(L"Home", IDNO);
  EXPECT_TRUE(confirmed);
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[1].text, kNotDeleted);
  EXPECT_TRUE(Everything() == before);

  // A move that fails puts back what went before it.
  for (unsigned long long n : {1ull, 2ull, 4ull}) {
    SCOPED_TRACE(n);
    services.answers = {IDYES};
    files::testing::FailOperation(n);
    Delete(L"Home", IDYES);
    // Switched off before the checks, so that the final deletion further down runs undisturbed.
    files::testing::FailOperation(0);
    EXPECT_FALSE(confirmed);
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[1].text.rfind(L"The files and folders that other profiles use could not be handed over, so nothing was deleted.\n", 0), 0u)
        << Narrow(services.shown[1].text);
    EXPECT_TRUE(Everything() == before);
  }

  // Yes and Yes.
  services.answers = {IDYES};
  Delete(L"Home", IDYES);
  ASSERT_EQ(services.shown.size(), 2u);
  const std::wstring kid = Folder(L"Kid"), pal = Folder(L"Pal");
  // The first user in the registry's order gets a shared file, so Home.adr goes to Kid although
  // Pal uses it too. A name that is free stays. A taken one gets the old owner's name before its
  // extension: Contacts.adr becomes "Contacts (Home).adr", and the folder Mail becomes "Mail
  // (Home)".
  EXPECT_EQ(services.shown[1].text, std::wstring(kDeleted) + L"\n"
                                    L"These of its files and folders now belong to the profiles that use them:\n" +
                                    home + L"\\Home.adr \x2192 " + kid + L"\\Home.adr (Kid, Pal)\n" +
                                    home + L"\\Mail \x2192 " + kid + L"\\Mail (Home) (Kid)\n" +
                                    home + L"\\Contacts.adr \x2192 " + pal + L"\\Contacts (Home).adr (Pal)");
  EXPECT_TRUE(trash.Find(home).has_value());
  EXPECT_EQ(Read(L"Profiles\\Kid\\Home.adr"), adr);
  EXPECT_EQ(Read(L"Profiles\\Kid\\Mail (Home)\\inbox.mbs"), inbox);  // Kid has a mail folder of its own
  EXPECT_EQ(Read(L"Profiles\\Pal\\Contacts (Home).adr"), contacts);
  EXPECT_EQ(Read(L"Profiles\\Pal\\Contacts.adr"), "Pal's own contacts");
  const std::string k = Narrow(kid), p = Narrow(pal);
  EXPECT_EQ(Read(L"Profiles\\Kid\\Opera6.ini"),
            "[User Prefs]\r\nHot List File Ver2=" + k + "\\Home.adr\r\n[Mail]\r\nMail Root Directory=" + k + "\\Mail (Home)\r\n");
  // Each value keeps its form: the full path stays full and now leads into Kid's folder, and the
  // relative one stays relative to the install folder.
  EXPECT_EQ(Read(L"Profiles\\Pal\\Opera6.ini"),
            "[User Prefs]\r\nHot List File Ver2=" + k + "\\Home.adr\r\n[MailBox]\r\nAddressFile=Profiles\\Pal\\Contacts (Home).adr\r\n");
  EXPECT_EQ(win->ComboName().Items(), (Names{L"Kid", L"Pal", L"Opera"}));
}

// Deletion under another user's HOME, which ctest gives these tests in runs of their own
// (registry_tests_NoDataFolder, registry_tests_NewTrash): Wine's recycle bin is the trash in
// ~/.local/share when XDG_DATA_HOME is not set, and Wine looks for it once per process.
class DeletionUnderAnotherHome : public MainWindowTest {
 protected:
  void SetUp() override {
    wchar_t unixHome[1024] = {}, wineHome[1024] = {};
    // The skip comes before the base class is set up, so dir stays empty, and TearDown uses that
    // to tell that there is nothing to undo.
    if (!GetEnvironmentVariableW(L"KESTRUNE_WINE_HOME", unixHome, 1024))
      GTEST_SKIP() << "runs under a HOME of its own, from ctest";
    MainWindowTest::SetUp();
    // The call returns 0 only for a variable that does not exist; an empty one still counts its
    // terminator. If it were set, Wine would take it over HOME and the case would test something
    // else.
    ASSERT_EQ(GetEnvironmentVariableW(L"XDG_DATA_HOME", nullptr, 0), 0u) << "XDG_DATA_HOME is set";
    ASSERT_TRUE(GetEnvironmentVariableW(L"WINEHOMEDIR", wineHome, 1024));
    ASSERT_EQ(wcsncmp(wineHome, L"\\??\\", 4), 0);
    home = wineHome + 4;
    // This check guards the removal of .local that follows. When the home folder is not the one
    // ctest gave, the ASSERT ends SetUp before anything in it is deleted.
    ASSERT_EQ(UnixPath(home), Narrow(unixHome)) << "Wine did not take the HOME given";
    // The user's data folder, as the case wants it: nothing of an earlier run stays.
    testfiles::RemoveFolder(home + L"\\.local\\");
    Write(L"Opera6.ini", "[User Prefs]\r\nTitle=Opera\r\n");
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    const std::wstring profile = dir + L"Profiles\\Work\\";
    CreateDirectoryW(profile.c_str(), nullptr);
    testfiles::WriteBytes(profile + L"Opera6.ini", "[User Prefs]\r\nTitle=Opera - Work\r\n");
    testfiles::WriteBytes(profile + L"Work.adr", "Opera Hotlist version 2.0\r\n");
    Write(L"Profiles.ini", "[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n[Work]\r\nProfile Path=" + Narrow(dir) +
                               "Profiles\\Work\r\n");
  }
  void TearDown() override {
    if (!dir.empty()) MainWindowTest::TearDown();  // nothing was made when skipped
  }
  std::wstring Folder() const { return dir + L"Profiles\\Work"; }
  bool Exists(const std::wstring& path) const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  // Delete with the selector on Work; true when the shell asked.
  bool Delete() {
    // The window is opened here, so a test has to prepare the home folder and take its snapshots
    // before it calls this.
    Open();
    win->ComboName().SetText(L"Work");
    services.shown.clear();
    // Answers Yes even where no box is expected, so a box that appears wrongly leads to a deletion
    // the test can see.
    ShellConfirmation confirmation(IDYES, win->hwnd());
    Click(L"btnDelete");
    return confirmation.Seen();
  }

  std::wstring home;  // the Windows path of HOME
};

// No ~/.local/share: no trash can be made, so there is no recycle bin. Nothing is deleted for
// good, and the user is told why.
TEST_F(DeletionUnderAnotherHome, NoDataFolderMeansNoRecycleBinAndNothingDeleted) {
  // SetUp has removed .local, so this confirms the starting point; a leftover folder would give
  // Wine a place for its trash.
  ASSERT_FALSE(Exists(home + L"\\.local\\share"));
  const auto before = Tree(Folder() + L"\\");
  const std::string registry = Read(L"Profiles.ini");
  EXPECT_FALSE(Delete()) << "the shell asked";
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, NoRecycleBin(Folder()));
  EXPECT_EQ(services.shown[0].kind, ui::MsgKind::Error);
  EXPECT_EQ(Tree(Folder() + L"\\"), before);
  EXPECT_EQ(Read(L"Profiles.ini"), registry);
  EXPECT_EQ(win->ComboName().Items(), (Names{L"Work", L"Opera"}));
  // The refusal itself must not create the folder, or the next deletion would find a recycle bin
  // that this one did not have.
  EXPECT_FALSE(Exists(home + L"\\.local\\share")) << "a data folder was made";
}

// ~/.local/share without a trash yet: Wine makes the trash, and the folder goes there.
TEST_F(DeletionUnderAnotherHome, NewTrashFolderIsMadeAndTakesTheFolder) {
  // CreateDirectoryW makes one level at a time, so the parent comes first. Only the second result
  // is checked, since it cannot succeed without the first folder.
  CreateDirectoryW((home + L"\\.local").c_str(), nullptr);
  ASSERT_TRUE(CreateDirectoryW((home + L"\\.local\\share").c_str(), nullptr));
  ASSERT_FALSE(Exists(home + L"\\.local\\share\\Trash"));
  const auto before = Tree(Folder() + L"\\");
  EXPECT_TRUE(Delete()) << "the shell did not ask";
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, kDeleted);
  EXPECT_FALSE(Exists(Folder())) << "the folder is still there";
  // Built only now, because the deletion above is what makes the trash folder.
  Trash trash;
  ASSERT_TRUE(trash.Available());
  const auto trashed = trash.Find(Folder());
  ASSERT_TRUE(trashed.has_value()) << "not in the new trash";
  EXPECT_EQ(Tree(*trashed), before);
  // Matches only at the start of the path, so the folder must lie in the trash of this HOME and
  // not in another one.
  EXPECT_EQ(trashed->rfind(home + L"\\.local\\share\\Trash\\files\\", 0), 0u) << Narrow(*trashed);
  EXPECT_EQ(win->ComboName().Items(), Names{L"Opera"});
}

}  // namespace
}  // namespace kestrune::testing
