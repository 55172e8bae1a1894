// Hostile input through the main window: names nobody should type, files nobody should have to
// read, files that cannot be written or are held by another program. Each row runs the operations
// its input concerns over a fresh install and checks that the user is told what happened, that
// nothing crashed or hung, and that nothing outside the profile's own files changed.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "ShellConfirmation.h"
#include "Trash.h"
#include "creation/CreationFixture.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "upgrade/frmUpdate.h"

namespace kestrune::testing {
namespace {

// What a row does, in this order, in one window.
enum Op : unsigned {
  kStart = 1,         // open the window on the install (start-up and the first load) and close it
  kSelect = 2,        // choose the profile Work in the selector
  kCreate = 4,        // type the row's name (or "Fresh") and press Apply on the Profiles tab
  kCustomApply = 8,   // Work: change the caption and press Apply on the Customize tab
  kToolbarApply = 16, // Work: Apply on the Toolbar tab
  kDelete = 32,       // Work: Delete, the shell's confirmation answered Yes
  kUpgrade = 64,      // File > Update over the stray folder Old
};

constexpr unsigned kNone = 0;

const char kButtons[] =
    "[Info]\r\nName=Work buttons\r\n\r\n"
    "[Main Button Bar]\r\n"
    "Button 0=0;1;10032;0\r\n"
    "Button 1=0;1;10031;2\r\n"
    "Button 2=1;0;10000;0\r\n"
    "Button 3=1;0;10001;3\r\n";

const char kLanguage[] =
    "[Control]\r\nFont=MS Sans Serif\r\nSize=8\r\nCharset=0\r\n"
    "[Buttons]\r\n0001=&Apply\r\n0002=&Delete\r\n";

// Kinds of damage done to a valid file.
enum class Damage { Empty, Binary, Nuls, Utf16, CrOnly, MegabyteLines, ManySections, NotNumbers };

std::string Damaged(Damage d, const std::string& valid, const std::string& notNumbers) {
  switch (d) {
    case Damage::Empty:
      return "";
    case Damage::Binary: {
      std::mt19937 rng(12);
      std::string s(64 * 1024, '\0');
      for (char& c : s) c = static_cast<char>(rng() & 0xFF);
      return s;
    }
    case Damage::Nuls:
      return std::string(64 * 1024, '\0');
    case Damage::Utf16: {
      std::string s = "\xFF\xFE";
      for (unsigned char c : valid) s += std::string{static_cast<char>(c), '\0'};
      return s;
    }
    case Damage::CrOnly:
      return Replace(valid, "\r\n", "\r");
    case Damage::MegabyteLines: {
      const std::string line(1u << 20, 'x');
      // One before the first section, one as a value inside it and one that never ends.
      return line + "\r\n" + Replace(valid, "]\r\n", "]\r\nLong=" + line + "\r\n") + "[" + line;
    }
    case Damage::ManySections: {
      std::string s = valid;
      for (int i = 0; i < 100000; ++i) s += "[s" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
      return s;
    }
    case Damage::NotNumbers:
      return notNumbers;
  }
  return valid;
}

const char* const kDamageNames[] = {"empty", "binary", "NUL-filled", "UTF-16", "CR-only",
                                    "1 MB lines", "100,000 sections", "non-numbers"};

// What the user must see of each operation a row runs: an operation the row marks refused shows a
// warning or error box and none of its success boxes; one marked told may do either; every other
// one has its normal outcome, with its success box and without a warning or error box.
struct Row {
  std::string what;
  unsigned ops;
  unsigned refused;
  std::wstring name = L"Fresh";                       // for Create
  std::function<void(class HostileInput&)> prepare;  // lays the hostile input over the install
  bool partial = false;  // a refusal may come after the profile's folder was begun
  unsigned told = kNone;
  std::wstring selection = L"Work";  // what the editing tabs and Delete choose in the selector
};

class HostileInput : public CreationTest {
 public:
  void SetUp() override {
    CreationTest::SetUp();
    Write(L"Buttons\\Work_buttons.ini", kButtons);
    CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles\\Work").c_str(), nullptr);
    CreateDirectoryW((dir + L"Profiles\\Old").c_str(), nullptr);
    Write(L"Profiles\\Work\\Opera6.ini", WorkSettings());
    Write(L"Profiles\\Work\\button.dat", "1\r\n" + BrowserA() + "\\Buttons\\Work_buttons.ini\r\n");
    Write(L"Profiles\\Old\\Opera.ini", "[User Prefs]\r\nTitle=Old\r\n");
    Write(L"Profiles.ini", Registry());
    Write(L"Vazozur.ini", kLanguage);
  }
  void TearDown() override {
    files::testing::SetWriteFault(nullptr);
    clock::testing::SetPause(nullptr);
    for (HANDLE h : held) CloseHandle(h);
    held.clear();
    if (trash.Available()) trash.Remove(dir + L"Profiles\\Work");
    CreationTest::TearDown();
  }

  std::string WorkSettings(const char* numbers = "14", const char* max = "9") const {
    return "[User Prefs]\r\nTitle=Opera - Work\r\nButton Directory=" + BrowserA() +
           "\\Buttons\r\nButton Set=Work_buttons.ini\r\nWindow Menu Max Item Count=" + max +
           "\r\nShow Splash Screen=1\r\n[TransferWindow]\r\nLogEntryDaysToLive=" + numbers +
           "\r\n[Winbar Attention]\r\nRed=0\r\nGreen=0\r\nBlue=255\r\n";
  }
  std::string Registry(const char* count = "1") const {
    return "[General]\r\nUpdated=6\r\nActive Tab=tabProfiles\r\n[Profiles]\r\nProfileCount=" + std::string(count) +
           "\r\nNum1=Work\r\n[Work]\r\nOpera Path=" + BrowserA() + "\r\nProfile Path=" + BrowserA() +
           "\\Profiles\\Work\r\n";
  }

  void ReadOnly(const wchar_t* rel) { SetFileAttributesW((dir + rel).c_str(), FILE_ATTRIBUTE_READONLY); }
  // Another program's handle on the file, letting others do `share` meanwhile.
  void Hold(const wchar_t* rel, DWORD share) {
    HANDLE h = CreateFileW((dir + rel).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    held.push_back(h);
    // It holds for good: the waits for it to let go are not slept through.
    clock::testing::SetPause([](unsigned long) {});
  }

  // Runs the row's operations; each box shown goes to `steps` with the operation that showed it.
  void Run(const Row& row) {
    services.answers.clear();
    Open();
    // Whatever the language file held, the window shows a title and its buttons show captions.
    untitled.clear();
    if (win->Caption().empty()) untitled.push_back(L"frmProfile");
    for (const wchar_t* button : {L"btnApply", L"btnDelete", L"btnApplyEdit", L"btnApplyBtns", L"btnExit"})
      if ((*win)[button].Caption().empty()) untitled.push_back(button);
    auto step = [&](Op op, const char* label, const std::function<void()>& act) {
      if (!(row.ops & op) || !IsOpen()) return;
      const size_t first = services.shown.size();
      act();
      for (size_t i = first; i < services.shown.size(); ++i) steps.push_back({label, op, services.shown[i]});
    };
    // Boxes of start-up belong to Start.
    for (const Shown& s : services.shown) steps.push_back({"start", kStart, s});
    step(kSelect, "select", [&] { Choose(row.selection); });
    step(kCustomApply, "customize", [&] {
      Choose(row.selection);
      (*win)[L"EditTitle"].SetCaption(L"Edited");  // a change for Apply to write
      Click(L"btnApplyEdit");
    });
    step(kToolbarApply, "toolbar", [&] {
      Choose(row.selection);
      RemoveFirstButton();
      Click(L"btnApplyBtns");
    });
    step(kUpgrade, "upgrade", [&] {
      TfrmUpdate& dialog = *win->frmUpdate();
      dialog.Show();
      ui::PumpMessages();
      for (int i = 0; i < dialog.Memo1().Count(); ++i) dialog.Memo1().SetChecked(i, dialog.Memo1().Item(i) == L"Old");
      SendMessageW(dialog[L"btnUpdate"].hwnd(), BM_CLICK, 0, 0);
      ui::PumpMessages();
      dialog.FormClose();
      ShowWindow(dialog.hwnd(), SW_HIDE);
      ui::PumpMessages();
    });
    step(kCreate, "create", [&] {
      win->ComboName().SetText(row.name);
      Click(L"btnApply");
    });
    step(kDelete, "delete", [&] {
      Choose(row.selection);
      ShellConfirmation yes(IDYES);
      Click(L"btnDelete");
    });
    if (IsOpen()) {
      const size_t first = services.shown.size();
      Click(L"btnExit");
      for (size_t i = first; i < services.shown.size(); ++i) steps.push_back({"close", kStart, services.shown[i]});
    }
    win.reset();
    ui::PumpMessages();
  }
  // Clicks the first button of the full set with the mouse, then Remove, so that Apply has a change to write.
  void RemoveFirstButton() {
    ui::ListView& list = win->ListView1();
    if (list.Count() == 0) return;
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(list.hwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2);
    PostMessageW(list.hwnd(), WM_LBUTTONUP, 0, at);  // the list waits for it to tell a click from a drag
    SendMessageW(list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ui::PumpMessages();
    Click(L"btnRemove");
  }
  // Picks the name from the selector's list, or types it when the list lacks it, as the user does.
  void Choose(const std::wstring& name) {
    ui::ComboBox& combo = win->ComboName();
    if (combo.Text() == name) return;
    const std::vector<std::wstring> items = combo.Items();
    const auto at = std::find(items.begin(), items.end(), name);
    WORD code = CBN_SELCHANGE;
    if (at != items.end()) {
      SendMessageW(combo.hwnd(), CB_SETCURSEL, at - items.begin(), 0);
    } else {
      combo.SetText(name);
      code = CBN_EDITCHANGE;
    }
    SendMessageW(GetParent(combo.hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo.hwnd()), code),
                 reinterpret_cast<LPARAM>(combo.hwnd()));
    ui::PumpMessages();
  }

  struct Step {
    const char* op;
    unsigned bit;
    Shown box;
  };
  std::vector<Step> steps;
  std::vector<std::wstring> untitled;
  std::vector<HANDLE> held;
  Trash trash;
};

// The success boxes of the operations, by the start of their text.
bool IsSuccess(const Shown& s) { return s.kind == ui::MsgKind::Information; }
bool IsComplaint(const Shown& s) {
  return s.kind == ui::MsgKind::Warning || s.kind == ui::MsgKind::Error || s.kind == ui::MsgKind::AppError;
}

std::string Describe(const std::vector<HostileInput::Step>& steps) {
  std::string out;
  for (const auto& s : steps) {
    const char* kind = s.box.kind == ui::MsgKind::Information ? "info"
                       : s.box.kind == ui::MsgKind::Warning   ? "warning"
                       : s.box.kind == ui::MsgKind::Error     ? "error"
                       : s.box.kind == ui::MsgKind::AppError  ? "error (handler)"
                                                              : "confirm";
    out += std::string("  ") + s.op + " " + kind + ": " + Narrow(s.box.text).substr(0, 200) + "\n";
  }
  return out;
}

// The files a row may change: those of the profiles it works on, and Profiles.ini.
bool MayChange(const std::wstring& rel, const Row& row) {
  auto under = [&](const std::wstring& folder) { return rel.compare(0, folder.size(), folder) == 0; };
  if (rel == L"Profiles.ini") return true;
  if ((row.ops & (kSelect | kCustomApply | kToolbarApply | kDelete)) && under(L"Profiles\\Work\\")) return true;
  // Toolbar Apply writes Work's own button file; a deletion of Work takes it along.
  if ((row.ops & (kToolbarApply | kDelete)) && rel == L"Buttons\\Work_buttons.ini") return true;
  if ((row.ops & kUpgrade) && under(L"Profiles\\Old\\")) return true;
  if (row.ops & kCreate) {
    if (under(L"Profiles\\" + row.name + L"\\")) return true;
    if (rel == L"Buttons\\" + row.name + L"_buttons.ini") return true;
  }
  return false;
}

// Ends the test program when a row runs longer than it may: a hang fails instead of waiting.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : thread_([this, limit] {
      std::unique_lock<std::mutex> lock(m_);
      while (!stop_) {
        const unsigned seen = beat_;
        if (!cv_.wait_for(lock, limit, [&] { return stop_ || beat_ != seen; }) && !stop_) {
          std::fprintf(stderr, "row \"%s\" still running after %d s\n", row_.c_str(), static_cast<int>(limit.count()));
          std::fflush(stderr);
          ExitProcess(3);
        }
      }
    }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void Beat(const std::string& row) {
    {
      std::lock_guard<std::mutex> lock(m_);
      row_ = row;
      ++beat_;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  unsigned beat_ = 0;
  std::string row_;
  std::thread thread_;
};

// `browser`: how long the browser folder's path is, for the names at the path limit.
std::vector<Row> Rows(size_t browser) {
  std::vector<Row> rows;
  // The longest name whose files and their temporary copies fit: the profile folder + "\" + name
  // + ".adr" + "~kst1a2b3c4d.tmp" within 259 characters.
  const size_t fits = (259 - browser - (10 + 1 + 4 + 16)) / 2;
  auto name = [&](const char* what, std::wstring typed, unsigned refused) {
    rows.push_back({what, kStart | kCreate, refused, std::move(typed), nullptr});
  };
  // Each character Windows refuses in a file name, and the one that ends a section header.
  for (wchar_t c : std::wstring(L"\\/:*?\"<>|]")) {
    std::string what = "name with '";
    what += static_cast<char>(c);
    name((what + "'").c_str(), std::wstring(L"Wo") + c + L"rk2", kCreate);
  }
  name("name with a tab", L"Tab\tbed", kCreate);
  for (const wchar_t* device : {L"CON", L"prn", L"Aux", L"NUL", L"COM1", L"lpt9", L"con.txt", L"NUL .x"})
    name(("reserved device name " + Narrow(device)).c_str(), device, kCreate);
  name("255 characters", std::wstring(255, L'n'), kCreate);  // the paths below it are longer than the system takes
  name("300 characters", std::wstring(300, L'n'), kCreate);
  // A row's install lies in a new folder, whose number may grow by a digit or two meanwhile.
  name("a name as long as the paths allow", std::wstring(fits - 2, L'n'), kNone);
  // Each file is written to a temporary copy beside it first: the files fit, the copies do not.
  name("a name whose temporary copies are too long", std::wstring(fits + 4, L'n'), kCreate);
  // A folder of the name that is not registered: nothing of it is replaced.
  name("the name of an unregistered profile folder", L"Old", kCreate);
  name("that name in another letter case", L"OLD", kCreate);
  name("leading blank", L" Work2", kCreate);
  name("trailing blank", L"Work2 ", kCreate);
  name("leading dot", L".Work2", kNone);  // a valid folder name
  name("trailing dot", L"Work2.", kCreate);
  name("only dots", L"..", kCreate);
  name("Cyrillic, outside the code page", L"\u041F\u0440\u043E\u0444\u0438\u043B\u044C", kCreate);
  name("CJK, outside the code page", L"\u65E5\u672C", kCreate);
  name("a surrogate pair", L"Work\U0001F600", kCreate);
  name("Latin-1 letters, inside the code page", L"K\u00E4se", kNone);
  // Texts in the selector that lead out of the profile folder, to the default install's files.
  for (const wchar_t* text : {L"..", L"Work\\..\\..", L"Work/../.."}) {
    Row row{"selector text " + Narrow(text) + " on the editing tabs", kStart | kSelect | kCustomApply | kToolbarApply,
            kCustomApply | kToolbarApply, L"Fresh", nullptr};
    row.selection = text;
    rows.push_back(row);
  }
  rows.push_back({"own button file missing", kStart | kSelect | kToolbarApply, kToolbarApply, L"Fresh",
                  [](HostileInput& f) { DeleteFileW((f.dir + L"Buttons\\Work_buttons.ini").c_str()); }});

  // Damaged files, each under the operations that read or write it.
  struct Target {
    const wchar_t* rel;
    unsigned ops;
    std::function<std::string(HostileInput&)> valid, notNumbers;
    unsigned refusedUnreadable;  // by the empty, binary and NUL-filled file
    unsigned refusedNotNumbers, toldNotNumbers;
  };
  const std::vector<Target> targets = {
      {L"Profiles\\Work\\Opera6.ini", kStart | kSelect | kCustomApply | kToolbarApply,
       [](HostileInput& t) { return t.WorkSettings(); }, [](HostileInput& t) { return t.WorkSettings("many", "9x"); },
       // Without the names of its button file the profile has no button file to save into. A load
       // stopped by a bad number leaves both tabs unloaded: neither Apply writes.
       kToolbarApply, kSelect | kCustomApply | kToolbarApply, kNone},
      {L"Opera6.ini", kStart | kCreate | kUpgrade,
       [](HostileInput& t) { return testfiles::ReadBytes(t.dir + L"Opera6.ini"); },
       [](HostileInput& t) {
         return Replace(Replace(testfiles::ReadBytes(t.dir + L"Opera6.ini"), "Window Menu Max Item Count=9",
                                "Window Menu Max Item Count=nine"),
                        "Show Splash Screen=1", "Show Splash Screen=yes");
       },
       // No browser folder named: nothing to make a profile of. The default install is loaded at
       // start-up and again after the profile is made, with the conversion error each time.
       kCreate | kUpgrade, kStart, kCreate},
      {L"Buttons\\Work_buttons.ini", kStart | kSelect | kToolbarApply, [](HostileInput&) { return std::string(kButtons); },
       [](HostileInput&) { return Replace(kButtons, "Button 1=0;1;10031;2", "Button 1=0;x;ten;2"); }, kNone,
       kNone, kNone},
      {L"Vazozur.ini", kStart | kSelect, [](HostileInput&) { return std::string(kLanguage); },
       [](HostileInput&) { return Replace(Replace(kLanguage, "Size=8", "Size=eight"), "Charset=0", "Charset=-x"); },
       kNone, kNone, kNone},  // a text or number the file lacks keeps its English default
      {L"Profiles.ini", kStart | kSelect | kCreate | kDelete | kUpgrade, [](HostileInput& t) { return t.Registry(); },
       [](HostileInput& t) { return t.Registry("one"); },
       kDelete,  // Work is no longer registered
       kStart | kCreate | kDelete | kUpgrade, kNone},
  };
  for (const Target& target : targets) {
    for (int d = 0; d <= static_cast<int>(Damage::NotNumbers); ++d) {
      const Damage damage = static_cast<Damage>(d);
      const bool unreadable = damage == Damage::Empty || damage == Damage::Binary || damage == Damage::Nuls;
      const unsigned refused = unreadable                     ? target.refusedUnreadable
                               : damage == Damage::NotNumbers ? target.refusedNotNumbers
                                                              : kNone;
      rows.push_back({Narrow(target.rel) + " " + kDamageNames[d], target.ops, refused, L"Fresh",
                      [t = target, d](HostileInput& f) {
                        const std::string valid = t.valid(f), bad = t.notNumbers(f);
                        testfiles::WriteBytes(f.dir + t.rel, Damaged(static_cast<Damage>(d), valid, bad));
                      },
                      false, damage == Damage::NotNumbers ? target.toldNotNumbers : kNone});
    }
  }

  // Files that cannot be written: read-only, or the whole browser folder refusing writes.
  rows.push_back({"read-only settings file", kStart | kSelect | kCustomApply, kCustomApply, L"Fresh",
                  [](HostileInput& f) { f.ReadOnly(L"Profiles\\Work\\Opera6.ini"); }});
  rows.push_back({"read-only button file", kStart | kSelect | kToolbarApply, kToolbarApply, L"Fresh",
                  [](HostileInput& f) { f.ReadOnly(L"Buttons\\Work_buttons.ini"); }});
  rows.push_back({"read-only button.dat of the default install", kStart | kCreate, kNone, L"Fresh",
                  [](HostileInput& f) { f.ReadOnly(L"button.dat"); }});
  rows.push_back({"read-only button.dat of the profile", kStart | kSelect | kToolbarApply, kToolbarApply, L"Fresh",
                  [](HostileInput& f) {
                    // The profile's button file named otherwise, so that Apply gives it its own one.
                    testfiles::WriteBytes(f.dir + L"Profiles\\Work\\Opera6.ini",
                                          Replace(f.WorkSettings(), "Work_buttons.ini", "shared.ini"));
                    testfiles::WriteBytes(f.dir + L"Buttons\\shared.ini", kButtons);
                    f.ReadOnly(L"Profiles\\Work\\button.dat");
                  }});
  // Paths made of a missing name would lead to the root of the drive.
  rows.push_back({"settings file naming no button folder", kStart | kSelect | kToolbarApply, kToolbarApply, L"Fresh",
                  [](HostileInput& f) {
                    testfiles::WriteBytes(f.dir + L"Profiles\\Work\\Opera6.ini",
                                          Replace(f.WorkSettings(), "Button Directory=" + f.BrowserA() + "\\Buttons\r\n", ""));
                  }});
  // A registered profile whose folder was deleted by hand: asked, answered Yes, its entry goes.
  rows.push_back({"registered profile whose folder is gone", kStart | kDelete, kNone, L"Fresh",
                  [](HostileInput& f) { testfiles::RemoveFolder(f.dir + L"Profiles\\Work\\"); }});
  rows.push_back({"read-only Profiles.ini, creation", kStart | kCreate, kStart | kCreate, L"Fresh",
                  [](HostileInput& f) { f.ReadOnly(L"Profiles.ini"); }});
  rows.push_back({"read-only Profiles.ini, deletion", kStart | kDelete, kStart | kDelete, L"Fresh",
                  [](HostileInput& f) { f.ReadOnly(L"Profiles.ini"); }});
  rows.push_back({"read-only Profiles.ini, upgrade", kStart | kUpgrade, kStart | kUpgrade, L"Fresh",
                  [](HostileInput& f) { f.ReadOnly(L"Profiles.ini"); }});
  auto unwritable = [](HostileInput& f) {
    const std::wstring root = f.dir;
    files::testing::SetWriteFault([root](const std::wstring& path) {
      return path.compare(0, root.size(), root) == 0 ? files::testing::Fault::CreateTemporary : files::testing::Fault::None;
    });
  };
  // The simulation refuses the replacement of a file, the copies' included: creation stops at its
  // first file, with no file of the profile made.
  for (const auto& [ops, what] : {std::pair<unsigned, const char*>{kSelect | kCustomApply, "Customize Apply"},
                                  {kSelect | kToolbarApply, "Toolbar Apply"},
                                  {kUpgrade, "upgrade"},
                                  {kCreate, "creation"}})
    rows.push_back({std::string("browser folder refusing writes, ") + what, kStart | ops, ops & ~kSelect, L"Fresh",
                    unwritable});

  // Files held open by another program, with each sharing it may grant.
  struct Holder {
    const char* what;
    DWORD share;
    bool refused;
  };
  for (const Holder& h : {Holder{"sharing nothing", 0, true}, Holder{"sharing reading", FILE_SHARE_READ, true},
                          Holder{"sharing reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, false}}) {
    const DWORD share = h.share;
    rows.push_back({std::string("settings file held open, ") + h.what, kStart | kSelect | kCustomApply,
                    h.refused ? kCustomApply : kNone, L"Fresh",
                    [share](HostileInput& f) { f.Hold(L"Profiles\\Work\\Opera6.ini", share); }});
    rows.push_back({std::string("button file held open, ") + h.what, kStart | kSelect | kToolbarApply,
                    h.refused ? kToolbarApply : kNone, L"Fresh",
                    [share](HostileInput& f) { f.Hold(L"Buttons\\Work_buttons.ini", share); }});
    // Closing writes its two keys into Profiles.ini; a write of a value the file holds already
    // fails as any write does when the file is held without sharing writes.
    rows.push_back({std::string("Profiles.ini held open, ") + h.what, kStart | kCreate,
                    h.refused ? kStart | kCreate : kNone, L"Fresh",
                    [share](HostileInput& f) { f.Hold(L"Profiles.ini", share); }});
  }
  return rows;
}

TEST_F(HostileInput, EveryRowIsToldAndChangesOnlyItsProfile) {
  const std::vector<Row> rows = Rows(Browser().size());
  Watchdog watchdog(std::chrono::seconds(60));
  int cases = 0, failures = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    watchdog.Beat(row.what);
    if (std::getenv("KESTRUNE_HOSTILE_TRACE")) std::fprintf(stderr, "row: %s\n", row.what.c_str());
    if (&row != &rows.front()) {  // a fresh install for every row
      TearDown();
      SetUp();
    }
    services.shown.clear();
    steps.clear();
    const int failedBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    if (row.prepare) row.prepare(*this);
    const auto before = AllFiles();
    const auto started = std::chrono::steady_clock::now();
    Run(row);
    files::testing::SetWriteFault(nullptr);
    for (HANDLE h : held) CloseHandle(h);
    held.clear();
    const auto after = AllFiles();
    if (std::getenv("KESTRUNE_HOSTILE_TRACE")) {
      std::fprintf(stderr, "%s  (%lld ms)\n", Describe(steps).c_str(),
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - started)
                                              .count()));
    }
    for (unsigned op = 1; op <= kUpgrade; op <<= 1) cases += (row.ops & op) ? 1 : 0;

    for (const std::wstring& name : untitled) ADD_FAILURE() << Narrow(name) << " shows no text";
    // Something is said, clearly, and a path it names is a Windows path, with backslashes only.
    for (const auto& s : steps) {
      EXPECT_FALSE(s.box.text.empty()) << "an empty " << s.op << " box";
      for (size_t at = s.box.text.find(Browser()); at != std::wstring::npos; at = s.box.text.find(Browser(), at + 1)) {
        size_t end = s.box.text.find_first_of(L"\"\r\n", at);
        const size_t sentence = s.box.text.find(L". ", at);
        if (sentence < end) end = sentence;
        const std::wstring path = s.box.text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        EXPECT_EQ(path.find(L'/'), std::wstring::npos) << s.op << " box names " << Narrow(path);
      }
    }
    for (unsigned op = 1; op <= kUpgrade; op <<= 1) {
      if (!(row.ops & op)) continue;
      SCOPED_TRACE("operation " + std::to_string(op));
      bool complained = false, succeeded = false;
      for (const auto& s : steps) {
        if (s.bit != op) continue;
        complained = complained || IsComplaint(s.box);
        // The notice that a profile gets a button file of its own comes before the work is done.
        succeeded = succeeded || (IsSuccess(s.box) && s.box.text.find(L"custom button file") == std::wstring::npos);
      }
      const bool hasSuccessBox = op != kStart && op != kSelect;
      if (row.told & op) {
        if (hasSuccessBox) {
          EXPECT_TRUE(complained || succeeded) << "said nothing\n" << Describe(steps);
        }
      } else if (row.refused & op) {
        EXPECT_TRUE(complained) << Describe(steps);
        EXPECT_FALSE(succeeded) << Describe(steps);
      } else {
        EXPECT_FALSE(complained) << Describe(steps);
        if (hasSuccessBox) {
          EXPECT_TRUE(succeeded) << Describe(steps);
        }
      }
    }
    // A profile is reported created only when its folder and settings file exist.
    if (row.ops & kCreate) {
      const bool told = std::any_of(steps.begin(), steps.end(),
                                    [](const auto& s) { return std::string(s.op) == "create" && IsSuccess(s.box); });
      // Made: a file of the profile's folder appeared or changed (the folder may be there before).
      const std::wstring folder = L"Profiles\\" + row.name + L"\\";
      const bool made = std::any_of(after.begin(), after.end(), [&](const auto& file) {
        if (CompareStringOrdinal(file.first.c_str(), static_cast<int>(std::min(folder.size(), file.first.size())),
                                 folder.c_str(), static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
          return false;
        const auto was = before.find(file.first);
        return was == before.end() || was->second != file.second;
      });
      if (told) {
        EXPECT_TRUE(made) << Describe(steps);
      }
      if (!(row.refused & kCreate) && !(row.told & kCreate)) {
        EXPECT_TRUE(made) << Describe(steps);
      }
      // Refused before anything is made: no half-made profile is left behind.
      if ((row.refused & kCreate) && !row.partial) {
        EXPECT_FALSE(made) << Describe(steps);
      }
    }

    // Nothing outside the row's profiles changed, appeared or went.
    for (const auto& [rel, bytes] : after) {
      auto was = before.find(rel);
      if (was == before.end() || was->second != bytes) {
        EXPECT_TRUE(MayChange(rel, row)) << Narrow(rel) << (was == before.end() ? " appeared" : " changed");
      }
    }
    for (const auto& [rel, bytes] : before) {
      if (!after.count(rel)) {
        EXPECT_TRUE(MayChange(rel, row)) << Narrow(rel) << " went";
      }
    }

    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failedBefore) ++failures;
  }
  std::printf("hostile input: %zu rows, %d operations tried, %d rows failing\n", rows.size(), cases, failures);
}

}  // namespace
}  // namespace kestrune::testing
