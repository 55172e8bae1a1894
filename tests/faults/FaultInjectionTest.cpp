// Every file operation of the six actions that write (one creation, one Customize Apply, one
// Toolbar Apply, one deletion, one removal of a profile whose folder is gone, one upgrade) made to
// fail in turn, on the real window over a
// browser install laid out from the creation fixture. A clean run counts the writes, renames,
// copies and new folders and records the files before and after; then, on a fresh install each
// time, the action runs again with the n-th operation failing, for every n.
#include <windows.h>

#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <cctype>
#include <sstream>

#include "ShellConfirmation.h"
#include "Trash.h"
#include "creation/CreationFixture.h"
#include "ini/IniFile.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "registry/Registry.h"
#include "toolbar/ToolbarFixture.h"
#include "upgrade/frmUpdate.h"

namespace kestrune::testing {
namespace {

using Files = std::map<std::wstring, std::string>;

std::optional<std::string> At(const Files& files, const std::wstring& path) {
  auto it = files.find(path);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

// A temporary copy that a failed write of ours leaves beside its file ("x.ini~kst1a2b3c4d.tmp"):
// allowed, since nothing reads it and the next write of that file removes it.
bool IsLeftoverCopy(const std::wstring& path) {
  const size_t mark = path.rfind(L"~kst");
  return mark != std::wstring::npos && path.size() >= 4 && path.compare(path.size() - 4, 4, L".tmp") == 0 &&
         path.find(L'\\', mark) == std::wstring::npos;
}

// A registered profile: its name and the folder its entry names.
struct Entry {
  std::wstring name, folder;
};

struct Action;

class FaultRun : public CreationTest, public ::testing::WithParamInterface<const Action*> {
 public:
  void SetUp() override {
    CreationTest::SetUp();
    ASSERT_TRUE(trash.Available()) << "neither XDG_DATA_HOME nor HOME is set";
  }
  void TearDown() override {
    files::testing::FailOperation(0);
    win.reset();
    trash.Remove(dir + L"Profiles\\Work");
    CreationTest::TearDown();
  }

  // The install's files, with the folder it lies in named %BROWSER% as in the fixture, so that
  // the files of two installs compare.
  Files Normalized() const {
    Files files = AllFiles();
    for (auto& [path, bytes] : files) bytes = Replace(bytes, BrowserA(), "%BROWSER%");
    return files;
  }

  // A new install, with no window open.
  void Fresh() {
    win.reset();
    ui::PumpMessages();
    trash.Remove(dir + L"Profiles\\Work");
    testfiles::RemoveFolder(dir);
    dir = testfiles::MakeTempFolder(L"faults");
    Lay(L"");
    DeleteFileW((desktop + L"Work.lnk").c_str());
    services = FakeServices{};
  }

  void Tick(const wchar_t* name, bool on) {
    if (Checked(name) != on) Click(name);
  }
  void Choose(const std::wstring& name) {
    win->ComboName().SetText(name);
    win->ComboNameChange();
    ui::PumpMessages();
  }

  // The profile Work, made as a user makes one: its own button file or the shared one, with
  // its contacts, window setup, messenger and ad settings copied and a desktop shortcut.
  void CreateWork(bool ownButtons, bool close = true) {
    Open();
    win->ComboName().SetText(L"Work");
    Tick(L"chkNewBut", ownButtons);
    Tick(L"ChkContacts", true);
    Tick(L"ChkOpWin", true);
    Tick(L"ChkIM", true);
    Tick(L"ChkAdPrefs", true);
    Tick(L"chkLink", true);
    Click(L"btnApply");
    if (!close) return;
    // Closed as the user closes it, so that the next start does not offer the update.
    SendMessageW(win->hwnd(), WM_CLOSE, 0, 0);
    ui::PumpMessages();
    win.reset();
    ui::PumpMessages();
  }

  // A mouse click on item `index` of a list.
  void ClickItem(ui::ListView& list, int index) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(list.hwnd(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2);
    PostMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);  // the list waits for it to tell a click from a drag
    SendMessageW(list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ui::PumpMessages();
  }

  std::vector<Entry> Registered() const {
    std::vector<Entry> entries;
    const IniFile registry(dir + L"Profiles.ini");
    try {
      for (const std::wstring& name : registry::ProfileNames(registry, false))
        entries.push_back({name, registry.ReadString(name, L"Profile Path", L"")});
    } catch (const kestrune::Error&) {
      entries.push_back({L"<a count that is not a number>", L""});
    }
    return entries;
  }

  Trash trash;
};

struct Action {
  const char* name;
  std::function<void(FaultRun&)> prepare;  // the state before, made without faults
  std::function<void(FaultRun&)> run;      // what the user does, window opened and closed
  // A new settings file that keeps the keys written before a failure, as creation leaves it for
  // a profile it has not registered (its folder is then a stray one, whole file by file).
  std::wstring partialSettings = {};
  // A new file that may hold a whole copy of another file of the install before: the profile's
  // own button file, copied from the shared one and then given the sets; the copy stays when a
  // later step fails, and the profile then shows the buttons it had.
  std::wstring copy = {}, copied = {};
};

// Whether every line of `part` is a line of `whole`: keys written with their final values, and
// nothing cut short.
bool LinesOf(const std::string& part, const std::string& whole) {
  std::set<std::string> lines;
  std::istringstream in(whole);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  std::istringstream partIn(part);
  for (std::string line; std::getline(partIn, line);)
    if (!lines.count(line)) return false;
  return part.empty() || part.back() == '\n';
}

// Consistent, for every action: Profiles.ini is whole (byte-identical to its state before or
// after), and every profile it registers has the folder its entry names. A profile that the
// action registers (creation, upgrade) is registered only once its folder holds every file of the
// clean run; one that the action unregisters (deletion) stays registered only with every file of
// its folder in place; one registered before and after has each of its files old or new. A folder
// that is not registered may stay behind (File > Update registers it again).
const Action kActions[] = {
    {"creation", [](FaultRun&) {},
     [](FaultRun& t) {
       t.CreateWork(true, false);
     },
     L"Profiles\\Work\\Opera6.ini"},
    {"Customize Apply", [](FaultRun& t) { t.CreateWork(true); },
     [](FaultRun& t) {
       TfrmProfile& w = t.Open();
       w.PageControl1().SetActivePage(w[L"tabCustom"]);
       t.Choose(L"Work");
       w[L"EditTitle"].SetCaption(L"Mine");
       w[L"DEMail"].SetCaption(L"M:\\Mail");
       w[L"DECache"].SetCaption(L"C:\\Cache");
       t.Click(L"btnApplyEdit");
     }},
    {"Toolbar Apply",
     [](FaultRun& t) {
       t.CreateWork(false);
       t.Write(L"Buttons\\standard.ini", kShared);  // the shared button file, with both sets
     },
     [](FaultRun& t) {
       TfrmProfile& w = t.Open();
       w.PageControl1().SetActivePage(w[L"tabButtons"]);
       t.Choose(L"Work");
       const int shown = w.ListView1().Count();
       t.ClickItem(w.ListView1(), 0);
       t.Click(L"btnRemove");
       EXPECT_EQ(w.ListView1().Count(), shown - 1) << "no button removed";
       t.Click(L"btnApplyBtns");
     },
     L"", L"Buttons\\Work_buttons.ini", L"Buttons\\standard.ini"},
    {"deletion", [](FaultRun& t) { t.CreateWork(true); },
     [](FaultRun& t) {
       TfrmProfile& w = t.Open();
       w.ComboName().SetText(L"Work");
       ShellConfirmation confirmation(IDYES, w.hwnd());
       t.Click(L"btnDelete");
     }},
    // A registered profile whose folder was deleted by hand: the removal of its entry, asked and
    // answered Yes.
    {"removing a profile whose folder is gone",
     [](FaultRun& t) {
       t.CreateWork(true);
       testfiles::RemoveFolder(t.dir + L"Profiles\\Work\\");
     },
     [](FaultRun& t) {
       TfrmProfile& w = t.Open();
       w.ComboName().SetText(L"Work");
       t.Click(L"btnDelete");
     }},
    {"upgrade",
     [](FaultRun& t) {
       t.CreateWork(true);
       CreateDirectoryW((t.dir + L"Profiles\\Old").c_str(), nullptr);
       testfiles::WriteBytes(t.dir + L"Profiles\\Old\\Opera.ini", "[User Prefs]\r\nTitle=Old\r\nKeep=this\r\n");
     },
     [](FaultRun& t) {
       t.Open();
       TfrmUpdate& dialog = *t.win->frmUpdate();
       dialog.Show();
       ui::PumpMessages();
       SendMessageW(dialog[L"btnUpdate"].hwnd(), BM_CLICK, 0, 0);
       ui::PumpMessages();
     }},
};

TEST_P(FaultRun, EveryFailingFileOperationIsShownAndLeavesEveryFileOldOrNew) {
  const Action& action = *GetParam();
  {
    // The clean run.
    Fresh();
    action.prepare(*this);
    const Files before = Normalized();
    std::set<std::wstring> registeredBefore, folderGoneBefore;
    for (const Entry& e : Registered()) {
      registeredBefore.insert(e.name);
      if (!desktop::FolderExists(e.folder)) folderGoneBefore.insert(e.name);
    }
    files::testing::FailOperation(0);
    action.run(*this);
    win.reset();
    const size_t count = files::testing::Operations().size();
    std::cout << action.name << ", the clean run's file operations:\n";
    for (const std::wstring& path : files::testing::Operations()) std::cout << "  " << Narrow(path) << "\n";
    const Files after = Normalized();
    std::set<std::wstring> registeredAfter;
    for (const Entry& e : Registered()) registeredAfter.insert(e.name);
    for (const Shown& s : services.shown)
      ASSERT_NE(s.kind, ui::MsgKind::AppError) << "the clean run failed: " << Narrow(s.text);
    ASSERT_NE(before, after) << "the clean run changed nothing";
    ASSERT_GT(count, 0u);

    int failures = 0;
    for (size_t n = 1; n <= count; ++n) {
      Fresh();
      action.prepare(*this);
      ASSERT_TRUE(Normalized() == before) << "the state before differs between runs";
      files::testing::FailOperation(n);
      action.run(*this);
      win.reset();
      const std::wstring failed = files::testing::Operations().size() >= n ? files::testing::Operations()[n - 1] : L"";
      files::testing::FailOperation(0);
      const Files now = Normalized();
      std::vector<std::string> faults;

      bool errorShown = false;
      for (const Shown& s : services.shown)
        errorShown = errorShown || s.kind == ui::MsgKind::AppError || s.kind == ui::MsgKind::Error;
      if (!errorShown) faults.push_back("no error was shown");
      // The simulated failure carries the system's code as a real one would: the program's error
      // box gives the reason (a folder not made fails the writes into it for want of the folder).
      for (const Shown& s : services.shown) {
        if (s.kind != ui::MsgKind::AppError) continue;
        bool reason = false;
        for (unsigned long code : {ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_WRITE_FAULT, ERROR_PATH_NOT_FOUND,
                                   ERROR_FILE_NOT_FOUND})
          reason = reason || s.text.find(L": " + SystemText(code) + L".") != std::wstring::npos;
        if (!reason) faults.push_back("the error box gives no reason: " + Narrow(s.text));
      }

      std::set<std::wstring> registeredNow;
      for (const Entry& e : Registered()) registeredNow.insert(e.name);
      // Every file old or new; a leftover copy of ours may be there besides.
      std::set<std::wstring> paths;
      for (const Files* f : {&before, &after, &now})
        for (const auto& [path, bytes] : *f) paths.insert(path);
      for (const std::wstring& path : paths) {
        const auto b = At(before, path), a = At(after, path), x = At(now, path);
        if (x == b || x == a) continue;
        if (!b && !a && IsLeftoverCopy(path)) continue;
        if (!b && a && x && path == action.copy && x == At(before, action.copied)) continue;
        if (!b && a && x && path == action.partialSettings && !registeredNow.count(L"Work") && LinesOf(*x, *a))
          continue;
        faults.push_back(Narrow(path) + (x ? (b || a ? " is neither old nor new" : " is new") : " is gone"));
      }

      // The default install: everything but the profiles and their registry.
      for (const auto& [path, bytes] : before)
        if (path.rfind(L"Profiles\\", 0) != 0 && path != L"Profiles.ini" && At(now, path) != bytes)
          faults.push_back("the default install's " + Narrow(path) + " changed");

      // The registry and the folders.
      for (const Entry& e : Registered()) {
        if (!desktop::FolderExists(e.folder)) {
          // Only an entry whose folder was gone before may stay so.
          if (!folderGoneBefore.count(e.name)) faults.push_back(Narrow(e.name) + " is registered without its folder");
          continue;
        }
        const bool added = registeredAfter.count(e.name) && !registeredBefore.count(e.name);
        const bool removed = registeredBefore.count(e.name) && !registeredAfter.count(e.name);
        if (!added && !removed) continue;
        const Files& whole = added ? after : before;
        const std::wstring inside = L"Profiles\\" + e.name + L"\\";
        for (const auto& [path, bytes] : whole)
          if (path.rfind(inside, 0) == 0 && At(now, path) != bytes)
            faults.push_back(Narrow(e.name) + " is registered while its " + Narrow(path) + " is not as the entry needs");
      }

      if (!faults.empty()) {
        ++failures;
        std::string all;
        for (const std::string& f : faults) all += "\n  " + f;
        ADD_FAILURE() << action.name << ": operation " << n << " of " << count << " (on " << Narrow(failed)
                      << ") failing:" << all;
      }
    }
    std::cout << action.name << ": " << count << " file operations, " << count << " runs with one failing, "
              << failures << " failures\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Actions, FaultRun, ::testing::ValuesIn([] {
                           std::vector<const Action*> all;
                           for (const Action& a : kActions) all.push_back(&a);
                           return all;
                         }()),
                         [](const ::testing::TestParamInfo<const Action*>& info) {
                           std::string name;
                           for (const char* c = info.param->name; *c; ++c)
                             if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace kestrune::testing
