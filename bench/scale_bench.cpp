// Costs that must grow no faster than the work, each as a ratio measured in one run:
//   - reading the profile names of a registry with 10,000 profiles against one with 1,000
//     (target at most 12: linear);
//   - a Customize Apply that changes all thirteen rows of a 10 MB settings file against one
//     flushed rewrite of that file (read it, write it to a temporary file, flush, rename; target
//     at most 2);
//   - File > Update over 1,000 folders against 100 (target at most 12), and against the same
//     edits written as one flushed rewrite per profile file plus one of the registry (target at
//     most 2).
//   - a Rename of a profile whose settings file is 20 MB, among 1,000 registered profiles, against its
//     floor (moving the folder, one flushed rewrite of the settings file and of Profiles.ini; target
//     at most 2), and against the same rename at 2 MB (target at most 12: linear).
//   xvfb-run -a scripts/wine-run.sh build/win/scale_bench.exe [names|apply|update|rename]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "frmProfile.h"
#include "ini/IniFile.h"
#include "registry/Registry.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Services.h"
#include "upgrade/frmUpdate.h"

namespace {

using benchsupport::Age;
using benchsupport::Seconds;
using benchsupport::WriteFileBytes;

// Answers every box with OK and the colour dialog with the colours given in turn.
class Answers final : public kestrune::ui::Services {
 public:
  int Message(HWND, const std::wstring& text, kestrune::ui::MsgKind kind, kestrune::ui::MsgButtons) override {
    ++messages;
    if (kind != kestrune::ui::MsgKind::Information) {
      ++complaints;
      if (complaints < 4) std::fwprintf(stderr, L"box: %ls\n", text.c_str());
    }
    return IDOK;
  }
  bool PickFont(HWND, kestrune::ui::FontChoice&, int, int) override { return false; }
  void OpenAddress(HWND, const std::wstring&) override {}
  bool PickColor(HWND, COLORREF& c) override {
    c = colour;
    return true;
  }
  bool PickFolder(HWND, std::wstring&) override { return false; }
  bool PickFile(HWND, std::wstring&) override { return false; }
  bool PickArchive(HWND, std::wstring&, bool, const std::wstring&) override { return false; }
  bool RunElevated(HWND, const std::wstring&, const std::wstring&, unsigned long& code) override {
    code = ERROR_CANCELLED;
    return false;
  }
  HRESULT ShowInFolder(HWND, const std::wstring&, const std::wstring&) override { return S_OK; }
  int messages = 0, complaints = 0;
  COLORREF colour = RGB(1, 2, 3);
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::wstring TempFolder(const wchar_t* what) {
  wchar_t tmp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, tmp);
  const std::wstring dir = std::wstring(tmp) + L"kestrune-scale-" + what + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir + L"\\";
}

void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(dir + name + L"\\");
      else DeleteFileW((dir + name).c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

using benchsupport::ReadFileBytes;

// The reference replacement: the bytes to a temporary file beside the target, flushed, renamed over it.
void FlushedRewrite(const std::wstring& path, const std::string& bytes) {
  const std::wstring temp = path + L".ref.tmp";
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  FlushFileBuffers(h);
  CloseHandle(h);
  MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// --- Reading the names of a registry ------------------------------------------------------------

std::string Registry(int profiles, const std::string& install) {
  std::string text = "[General]\r\nOpera Ini=" + install + "\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=" +
                     std::to_string(profiles) + "\r\n";
  for (int i = 1; i <= profiles; ++i) text += "Num" + std::to_string(i) + "=Profile " + std::to_string(i) + "\r\n";
  for (int i = 1; i <= profiles; ++i)
    text += "[Profile " + std::to_string(i) + "]\r\nOpera Path=" + install + "\r\nProfile Path=" + install +
            "Profiles\\Profile " + std::to_string(i) + "\r\n";
  return text;
}

void Names() {
  const std::wstring dir = TempFolder(L"names");
  const std::wstring small = dir + L"small.ini", large = dir + L"large.ini";
  WriteFileBytes(small, Registry(1000, "C:\\Opera\\"));
  WriteFileBytes(large, Registry(10000, "C:\\Opera\\"));
  auto read = [](const std::wstring& path, unsigned age) {
    // A new time of last write each time: every read is a fresh load, as at start-up.
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    Age(h, age);
    CloseHandle(h);
    const double t0 = Seconds();
    const size_t n = kestrune::registry::ProfileNames(kestrune::IniFile(path), true).size();
    const double t = Seconds() - t0;
    return std::make_pair(t, n);
  };
  std::vector<double> a, b;
  size_t na = 0, nb = 0;
  for (int i = 0; i < 21; ++i) {
    auto [ta, ca] = read(small, 3600 + 10 * i);
    auto [tb, cb] = read(large, 3600 + 10 * i);
    a.push_back(ta);
    b.push_back(tb);
    na = ca;
    nb = cb;
  }
  const double ma = Median(a), mb = Median(b);
  std::printf("profile names, 10,000 profiles: %8.3f ms; 1,000 profiles: %8.3f ms; ratio %.2f (target <= 12)\n",
              mb * 1e3, ma * 1e3, mb / ma);
  if (na != 1001 || nb != 10001) std::printf("warning: %zu and %zu names read\n", na, nb);
  RemoveTree(dir);
}

// --- Customize Apply on a 10 MB settings file -----------------------------------------------------

void CustomizeApply() {
  const std::wstring dir = TempFolder(L"apply");
  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  CreateDirectoryW((dir + L"Profiles\\Big").c_str(), nullptr);
  const std::string narrowDir = Narrow(dir);
  WriteFileBytes(dir + L"Opera6.ini", "[User Prefs]\r\nTitle=Opera\r\n");
  // The tab's keys in their sections, between some 200,000 keys in 4,000 sections.
  std::string text = "Opera Preferences version 2.0\r\n[User Prefs]\r\nTitle=Big\r\nButton Directory=" + narrowDir +
                     "\r\nButton Set=standard.ini\r\nCache Directory4=C:\\Cache\r\nSplash Image=C:\\s.gif\r\n"
                     "Window Menu Max Item Count=5\r\nShow Splash Screen=1\r\nSplash Text Position=180,200\r\n"
                     "WindowBar Style=0\r\nFullScreenCoverTaskbar=0\r\n";
  for (int s = 0; text.size() < (10u << 20); ++s) {
    text += "[Padding " + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 50; ++k)
      text += "Key Number " + std::to_string(k) + "=value " + std::to_string(s * 50 + k) + " of a large file\r\n";
    if (s == 2000)
      text += "[Mail]\r\nMail Root Directory=C:\\Mail\r\n[TransferWindow]\r\nLogEntryDaysToLive=30\r\n";
  }
  text += "[Winbar Attention]\r\nRed=10\r\nGreen=20\r\nBlue=30\r\n";
  const std::wstring file = dir + L"Profiles\\Big\\Opera6.ini";
  WriteFileBytes(file, text);
  WriteFileBytes(dir + L"Profiles.ini", "[Profiles]\r\nProfileCount=1\r\nNum1=Big\r\n");

  Answers services;
  kestrune::TfrmProfile w(services, dir + L"kestrune.exe");
  w.CreateAll();
  w.PageControl1().SetActivePage(w[L"tabCustom"]);
  w.Show();
  kestrune::ui::PumpMessages();
  w.ComboName().SetText(L"Big");
  w.ComboNameChange();
  kestrune::ui::PumpMessages();

  auto click = [&](const wchar_t* name) { SendMessageW(w[name].hwnd(), BM_CLICK, 0, 0); };
  auto setText = [&](const wchar_t* name, const std::wstring& t) { SetWindowTextW(w[name].hwnd(), t.c_str()); };
  std::vector<double> applies, rewrites;
  bool allChanged = true;
  for (int round = 0; round < 9; ++round) {
    // All thirteen rows get values other than the file's.
    const std::wstring v = std::to_wstring(round);
    setText(L"EditTitle", L"Title " + v);
    setText(L"DEMail", L"C:\\Mail" + v);
    setText(L"DECache", L"C:\\Cache" + v);
    setText(L"FileNameEDitSplash", L"C:\\splash" + v + L".gif");
    w.Get<kestrune::ui::SpinEdit>(L"SpnLog").SetValue(40 + round);
    w.Get<kestrune::ui::SpinEdit>(L"spnWinMax").SetValue(6 + round);
    click(L"ChkSplTxt");
    click(L"ChkSplash");
    click(L"ChkWinBar");
    click(L"ChkFSTB");
    services.colour = RGB(40 + round, 50 + round, 60 + round);
    click(L"ComboEditWinColButton");
    kestrune::ui::PumpMessages();
    const std::string before = ReadFileBytes(file);

    const double t0 = Seconds();
    w.BtnApplyEditClick();
    const double t1 = Seconds();
    const std::string after = ReadFileBytes(file);
    const double t2 = Seconds();
    FlushedRewrite(dir + L"reference.ini", ReadFileBytes(file));
    const double t3 = Seconds();
    applies.push_back(t1 - t0);
    rewrites.push_back(t3 - t2);
    // Changed rows: every line that differs.
    int changed = 0;
    for (size_t a = 0, b = 0; a < before.size() && b < after.size();) {
      const size_t ea = before.find("\r\n", a), eb = after.find("\r\n", b);
      if (ea == std::string::npos || eb == std::string::npos) break;
      if (before.compare(a, ea - a, after, b, eb - b) != 0) ++changed;
      a = ea + 2;
      b = eb + 2;
      if (changed > 20) break;
    }
    if (changed != 13) allChanged = false;
  }
  const double apply = Median(applies), rewrite = Median(rewrites);
  std::printf("Customize Apply of 13 rows, %zu bytes: %8.2f ms; flushed rewrite of the file: %8.2f ms; "
              "ratio %.2f (target <= 2)\n",
              text.size(), apply * 1e3, rewrite * 1e3, apply / rewrite);
  if (!allChanged || services.complaints) std::printf("warning: not every Apply changed the thirteen rows\n");
  w.Close();
  RemoveTree(dir);
}

// --- Rename of a profile among 1,000 -------------------------------------------------------------

// Answers the rename dialog of this thread with the name in `RenameTo()` when it shows.
std::wstring& RenameTo() {
  static std::wstring name;
  return name;
}
void CALLBACK AnswerRename(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
    if (!IsWindowVisible(h) || !FindWindowExW(h, nullptr, L"Edit", nullptr) || !GetWindow(h, GW_OWNER)) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) return;
  SetWindowTextW(FindWindowExW(dialog, nullptr, L"Edit", nullptr), RenameTo().c_str());
  for (HWND b = FindWindowExW(dialog, nullptr, L"Button", nullptr); b; b = FindWindowExW(dialog, b, L"Button", nullptr)) {
    wchar_t text[32] = {};
    GetWindowTextW(b, text, 32);
    if (std::wstring(text) == L"OK") SendMessageW(b, BM_CLICK, 0, 0);
  }
}

struct RenameRun {
  double ours = 1e9, floor = 1e9, others = 1e9;
  bool renamed = true;
};

// A profile whose settings file has `megabytes` MB, among 1,000 registered profiles each with a small
// settings file of its own, renamed back and forth; against its floor: moving the folder and one
// flushed rewrite of the settings file and of Profiles.ini.
RenameRun Rename(size_t megabytes) {
  const std::wstring dir = TempFolder((L"rename" + std::to_wstring(megabytes)).c_str());
  const std::string narrowDir = Narrow(dir), browser = narrowDir.substr(0, narrowDir.size() - 1);
  WriteFileBytes(dir + L"Opera6.ini", "[INSTALL]\r\nMAINDIR=" + browser + "\r\n[User Prefs]\r\nTitle=Opera\r\n");
  WriteFileBytes(dir + L"Opera.exe", "MZ");
  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  std::string registry = "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=1000\r\n";
  for (int i = 1; i < 1000; ++i) registry += "Num" + std::to_string(i) + "=Profile " + std::to_string(i) + "\r\n";
  registry += "Num1000=Big\r\n";
  for (int i = 1; i < 1000; ++i) {
    const std::string name = "Profile " + std::to_string(i), folder = browser + "\\Profiles\\" + name;
    registry += "[" + name + "]\r\nOpera Path=" + browser + "\r\nProfile Path=" + folder + "\r\n";
    CreateDirectoryW((dir + L"Profiles\\Profile " + std::to_wstring(i)).c_str(), nullptr);
    WriteFileBytes(dir + L"Profiles\\Profile " + std::to_wstring(i) + L"\\Opera6.ini",
                   "Opera Preferences version 2.0\r\n[User Prefs]\r\nTitle=Opera - " + name + "\r\nHot List File Ver2=" + folder +
                       "\\" + name + ".adr\r\n[Mail]\r\nMail Root Directory=" + folder + "\\Mail\r\n");
  }
  registry += "[Big]\r\nOpera Path=" + browser + "\r\nProfile Path=" + browser + "\\Profiles\\Big\r\n";
  WriteFileBytes(dir + L"Profiles.ini", registry);
  CreateDirectoryW((dir + L"Profiles\\Big").c_str(), nullptr);
  std::string text = "Opera Preferences version 2.0\r\n[User Prefs]\r\nTitle=Opera - Big\r\nHot List File Ver2=" + browser +
                     "\\Profiles\\Big\\Big.adr\r\n";
  // Ten more values into its folder, then some 200,000 keys of other things (as a long history
  // would make them), a few of them paths elsewhere.
  for (int k = 0; k < 10; ++k) text += "Own File " + std::to_string(k) + "=" + browser + "\\Profiles\\Big\\file" + std::to_string(k) + ".txt\r\n";
  for (int s = 0; text.size() < megabytes * 1000000; ++s) {
    text += "[Padding " + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 50; ++k)
      text += "Key Number " + std::to_string(k) + "=" + (k % 10 ? "value " + std::to_string(s * 50 + k) + " of a large file" :
                                                                  browser + "\\Profiles\\Profile 1\\file" + std::to_string(s) + ".txt") + "\r\n";
  }
  WriteFileBytes(dir + L"Profiles\\Big\\Opera6.ini", text);
  WriteFileBytes(dir + L"Profiles\\Big\\Big.adr", "Opera Hotlist version 2.0\r\n");

  Answers services;
  kestrune::TfrmProfile w(services, dir + L"kestrune.exe");
  w.CreateAll();
  w.Show();
  kestrune::ui::PumpMessages();
  RenameRun run;
  const wchar_t* names[] = {L"Big", L"Large"};
  for (int round = 0; round < 6; ++round) {
    const std::wstring from = names[round % 2], to = names[(round + 1) % 2];
    w.ComboName().SetText(from);
    RenameTo() = to;
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, AnswerRename);
    const double t0 = Seconds();
    w.btnRenameClick();
    const double t = Seconds() - t0;
    KillTimer(nullptr, timer);
    run.ours = std::min(run.ours, t);
    run.renamed = run.renamed && GetFileAttributesW((dir + L"Profiles\\" + to + L"\\Opera6.ini").c_str()) != INVALID_FILE_ATTRIBUTES;

    // The floor: the folder moved there and back, and one flushed rewrite of each file that must change.
    const std::wstring folder = dir + L"Profiles\\" + to, aside = dir + L"Profiles\\floor";
    const std::string settings = ReadFileBytes(folder + L"\\Opera6.ini"), reg = ReadFileBytes(dir + L"Profiles.ini");
    const double f0 = Seconds();
    MoveFileW(folder.c_str(), aside.c_str());
    FlushedRewrite(aside + L"\\Opera6.ini", settings);
    FlushedRewrite(dir + L"Profiles.ini", reg);
    const double f = Seconds() - f0;
    MoveFileW(aside.c_str(), folder.c_str());
    run.floor = std::min(run.floor, f);
    // What following the other profiles' references adds to it: reading each one's settings file.
    const double o0 = Seconds();
    size_t bytes = 0;
    for (int i = 1; i < 1000; ++i) bytes += ReadFileBytes(dir + L"Profiles\\Profile " + std::to_wstring(i) + L"\\Opera6.ini").size();
    run.others = std::min(run.others, Seconds() - o0 + (bytes == 0 ? 1 : 0));
  }
  if (services.complaints || !run.renamed) std::printf("warning: a rename did not go through\n");
  w.Close();
  RemoveTree(dir);
  return run;
}

void Renames() {
  const RenameRun large = Rename(20), small = Rename(2);
  std::printf("Rename among 1,000 profiles, 20 MB settings file: %8.1f ms; its floor (the folder moved, the settings "
              "file and Profiles.ini each rewritten flushed): %8.1f ms; ratio %.2f (target <= 2)\n",
              large.ours * 1e3, large.floor * 1e3, large.ours / large.floor);
  std::printf("Rename among 1,000 profiles, 20 MB: %8.1f ms; 2 MB: %8.1f ms; ratio %.2f (target <= 12)\n", large.ours * 1e3,
              small.ours * 1e3, large.ours / small.ours);
  std::printf("Rename among 1,000 profiles, 20 MB: %8.1f ms; its floor and reading the other 999 settings files: "
              "%8.1f ms; ratio %.2f (report)\n",
              large.ours * 1e3, (large.floor + large.others) * 1e3, large.ours / (large.floor + large.others));
}

// --- File > Update over many folders --------------------------------------------------------------

struct UpdateRun {
  double ours = 0, reference = 0;
  int registered = 0;
};

UpdateRun Update(int folders) {
  const std::wstring dir = TempFolder((L"update" + std::to_wstring(folders)).c_str());
  const std::string narrowDir = Narrow(dir);
  const std::string browser = narrowDir.substr(0, narrowDir.size() - 1);
  WriteFileBytes(dir + L"Opera6.ini",
                 "[INSTALL]\r\nMAINDIR=" + browser + "\r\nOVER=6.05\r\nLANGUAGE=en\r\n[User Prefs]\r\n"
                 "Directory Image=dir.gif\r\nDrive Image=drive.gif\r\nSplash image=splash.bmp\r\nTitle=Opera\r\n"
                 "[Adv User Prefs]\r\nHttp Accept Language=en\r\n");
  WriteFileBytes(dir + L"Opera.exe", "MZ");
  WriteFileBytes(dir + L"Profiles.ini", "[General]\r\nUpdated=6\r\n[Profiles]\r\nProfileCount=0\r\n");
  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  for (int i = 0; i < folders; ++i) {
    const std::wstring folder = dir + L"Profiles\\Old " + std::to_wstring(10000 + i);
    CreateDirectoryW(folder.c_str(), nullptr);
    // A profile of an earlier edition: a settings file of its own, without the table's keys.
    WriteFileBytes(folder + L"\\Opera.ini", "[User Prefs]\r\nTitle=Old " + std::to_string(i) + "\r\n");
  }

  Answers services;
  kestrune::TfrmProfile w(services, dir + L"kestrune.exe");
  w.CreateAll();
  kestrune::TfrmUpdate& dialog = *w.frmUpdate();
  dialog.Show();
  kestrune::ui::PumpMessages();

  UpdateRun run;
  const double t0 = Seconds();
  dialog.btnUpdateClick();
  run.ours = Seconds() - t0;
  run.registered = static_cast<int>(kestrune::registry::ProfileNames(kestrune::IniFile(dir + L"Profiles.ini"), false).size());
  if (services.complaints) std::printf("warning: %d boxes that are no success\n", services.complaints);

  // The reference: the same final bytes, one flushed rewrite per profile file and one of the registry.
  std::vector<std::pair<std::wstring, std::string>> files;
  for (int i = 0; i < folders; ++i) {
    const std::wstring path = dir + L"Profiles\\Old " + std::to_wstring(10000 + i) + L"\\Opera.ini";
    files.emplace_back(path, ReadFileBytes(path));
  }
  files.emplace_back(dir + L"Profiles.ini", ReadFileBytes(dir + L"Profiles.ini"));
  const double t1 = Seconds();
  for (const auto& [path, bytes] : files) FlushedRewrite(path, bytes);
  run.reference = Seconds() - t1;
  ShowWindow(dialog.hwnd(), SW_HIDE);
  w.Close();
  RemoveTree(dir);
  return run;
}

void Updates() {
  // Alternating sizes, so that both meet the same load of the machine; the best of five each (a
  // thousand flushes vary with the disk from one run to the next).
  UpdateRun small{1e9, 1e9, 0}, large{1e9, 1e9, 0};
  for (int round = 0; round < 5; ++round) {
    const UpdateRun s = Update(100), l = Update(1000);
    if (s.ours < small.ours) small = s;
    if (l.ours < large.ours) large = l;
  }
  std::printf("File > Update, 1,000 folders: %8.1f ms; 100 folders: %8.1f ms; ratio %.2f (target <= 12)\n",
              large.ours * 1e3, small.ours * 1e3, large.ours / small.ours);
  std::printf("the flushed rewrites alone, 1,000 folders: %8.1f ms; 100 folders: %8.1f ms; ratio %.2f (the disk's own "
              "growth, for reference)\n",
              large.reference * 1e3, small.reference * 1e3, large.reference / small.reference);
  std::printf("File > Update, 1,000 folders: %8.1f ms; one flushed rewrite per file and of the registry: %8.1f ms; "
              "ratio %.2f (target <= 2)\n",
              large.ours * 1e3, large.reference * 1e3, large.ours / large.reference);
  if (small.registered != 100 || large.registered != 1000)
    std::printf("warning: %d and %d profiles registered\n", small.registered, large.registered);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring only = argc > 1 ? argv[1] : L"";
  if (only.empty() || only == L"names") Names();
  if (only.empty() || only == L"apply") CustomizeApply();
  if (only.empty() || only == L"update") Updates();
  if (only.empty() || only == L"rename") Renames();
  return 0;
}
