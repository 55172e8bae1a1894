// Typing a profile name into the selector reloads the Customize tab at every keystroke. This types
// a 20-character name one character at a time into the real main window, where every name typed so
// far is a profile with a settings file of 2,000 keys (about 100 KB) naming a button file of 60
// entries, and compares the time per keystroke with the same reads done through Wine's
// GetPrivateProfileStringW in the same run. Two cases: the profiles' files hold the same values
// for the tab (only the reads change what the tab shows: nothing), and each holds values of its
// own (every control changes at every keystroke, the worst case). The references:
//   - the tab's reads: the settings-file rule's existence tests, "Button Directory", "Button Set"
//     and the thirteen settings;
//   - the same plus the toolbar tab's two passes over the button file (Button 0 on until the first
//     empty value, once for the full set and once for the simple set).
//   xvfb-run -a scripts/wine-run.sh build/win/custom_tab_bench.exe
// Prints both ratios ours / Wine's (target: at most 1.0).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "frmProfile.h"
#include "ui/Form.h"
#include "ui/Services.h"

namespace {

using benchsupport::Seconds;
using benchsupport::WriteFileBytes;


struct Key {
  const wchar_t* section;
  const wchar_t* key;
};

// The reads of the tab's load, in its order.
constexpr Key kTabReads[] = {
    {L"User Prefs", L"Button Directory"},     {L"User Prefs", L"Button Set"},
    {L"User Prefs", L"Title"},                {L"Mail", L"Mail Root Directory"},
    {L"User Prefs", L"Cache Directory4"},     {L"User Prefs", L"Splash Image"},
    {L"TransferWindow", L"LogEntryDaysToLive"}, {L"User Prefs", L"Window Menu Max Item Count"},
    {L"User Prefs", L"Show Splash Screen"},   {L"User Prefs", L"Splash Text Position"},
    {L"User Prefs", L"WindowBar Style"},      {L"User Prefs", L"FullScreenCoverTaskbar"},
    {L"Winbar Attention", L"Red"},            {L"Winbar Attention", L"Green"},
    {L"Winbar Attention", L"Blue"},
};

// One case: its own install folder, files and main window.
struct Figures {
  double ours, tab, both;  // ms per keystroke
  int strokes;
  size_t fileBytes;
  bool ok;
};

Figures Run(bool ownValues) {
  wchar_t tmp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, tmp);
  const std::wstring dir = std::wstring(tmp) + L"kestrune-tab-bench-" + std::to_wstring(GetCurrentProcessId()) +
                           (ownValues ? L"-own" : L"-same") + L"\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  CreateDirectoryW((dir + L"Buttons").c_str(), nullptr);
  const std::wstring buttonFile = dir + L"Buttons\\bench_buttons.ini";

  // The settings file of profile n: the tab's keys among 2,000 keys in 40 sections.
  const std::string narrowDir(dir.begin(), dir.end());
  auto settingsFile = [&](int n) {
    const std::string v = std::to_string(n);
    std::string text = "Opera Preferences version 2.0\r\n[User Prefs]\r\nTitle=Opera - Bench " + v +
                       "\r\nButton Directory=" + narrowDir + "Buttons\r\nButton Set=bench_buttons.ini\r\n"
                       "Cache Directory4=C:\\Cache" + v + "\r\nSplash Image=C:\\splash" + v +
                       ".gif\r\nWindow Menu Max Item Count=" + v + "\r\nShow Splash Screen=" + (n % 2 ? "0" : "1") +
                       "\r\nSplash Text Position=" + (n % 3 ? "2000,2000" : "180,200") +
                       "\r\nWindowBar Style=" + (n % 2 ? "1" : "0") +
                       "\r\nFullScreenCoverTaskbar=" + (n % 2 ? "1" : "0") + "\r\n";
    int keys = 10;
    for (int s = 0; s < 40; ++s) {
      if (s > 0) text += "[Section " + std::to_string(s) + "]\r\n";
      for (int k = s == 0 ? 10 : 0; k < 50 && keys < 2000 - 5; ++k, ++keys)
        text += "Key Number " + std::to_string(k) + "=value " + std::to_string(s * 50 + k) +
                " of a settings file, padded\r\n";
      if (s == 20)
        text += "[Mail]\r\nMail Root Directory=C:\\Mail" + v + "\r\n[TransferWindow]\r\nLogEntryDaysToLive=" +
                std::to_string(10 + n) + "\r\n";
    }
    text += "[Winbar Attention]\r\nRed=" + v + "\r\nGreen=128\r\nBlue=" + std::to_string(200 - n) + "\r\n";
    return text;  // 2,000 keys: 10 + 1,985 + the 5 in the three small sections
  };

  std::string buttons = "[Info]\r\nName=Bench\r\n\r\n[Main Button Bar]\r\n";
  for (int i = 0; i < 60; ++i)
    buttons += "Button " + std::to_string(i) + "=" + (i % 3 ? "1;0;" : "0;1;") + std::to_string(10000 + i) + ";" +
               std::to_string(i % 4) + "\r\n";
  WriteFileBytes(buttonFile, buttons);

  const std::wstring name = L"ProfileForTravelling";  // 20 characters
  std::vector<std::wstring> files;
  for (size_t n = 1; n <= name.size(); ++n) {
    const std::wstring folder = dir + L"Profiles\\" + name.substr(0, n);
    CreateDirectoryW(folder.c_str(), nullptr);
    files.push_back(dir + L"Profiles/" + name.substr(0, n) + L"/Opera6.ini");
    WriteFileBytes(folder + L"\\Opera6.ini", settingsFile(ownValues ? static_cast<int>(n) : 20));
  }

  benchsupport::Answers services;
  kestrune::TfrmProfile w(services, dir + L"kestrune.exe");
  w.CreateAll();
  w.PageControl1().SetActivePage(w[L"tabCustom"]);
  w.Show();
  kestrune::ui::PumpMessages();
  HWND edit = w.ComboName().EditWindow();
  SetFocus(edit);

  auto typeName = [&] {
    w.ComboName().SetText(L"");
    for (wchar_t c : name) SendMessageW(edit, WM_CHAR, c, 0);
  };
  std::vector<wchar_t> buf(4096);
  size_t checksum = 0;
  auto referenceTab = [&](const std::wstring& file) {
    // The rule tests the candidate, then the answer.
    checksum += GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    checksum += GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
    for (const Key& k : kTabReads)
      checksum += GetPrivateProfileStringW(k.section, k.key, L"", buf.data(), 4096, file.c_str());
  };
  auto referenceButtons = [&] {
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0;; ++i) {
        const std::wstring key = L"Button " + std::to_wstring(i);
        if (!GetPrivateProfileStringW(L"Main Button Bar", key.c_str(), L"", buf.data(), 4096, buttonFile.c_str())) break;
        ++checksum;
      }
  };

  constexpr int kRounds = 10;
  typeName();  // warm-up: the files are in the system's cache for both sides
  for (const std::wstring& f : files) referenceTab(f);
  referenceButtons();

  const double t0 = Seconds();
  for (int r = 0; r < kRounds; ++r) typeName();
  const double t1 = Seconds();
  for (int r = 0; r < kRounds; ++r)
    for (const std::wstring& f : files) referenceTab(f);
  const double t2 = Seconds();
  for (int r = 0; r < kRounds; ++r)
    for (const std::wstring& f : files) {
      referenceTab(f);
      referenceButtons();
    }
  const double t3 = Seconds();

  Figures fig;
  fig.strokes = kRounds * static_cast<int>(name.size());
  fig.ours = (t1 - t0) / fig.strokes * 1e3;
  fig.tab = (t2 - t1) / fig.strokes * 1e3;
  fig.both = (t3 - t2) / fig.strokes * 1e3;
  fig.fileBytes = settingsFile(20).size();
  fig.ok = w[L"EditTitle"].Caption() == L"Opera - Bench 20" && w.Get<kestrune::ui::SpinEdit>(L"SpnLog").Value() == 30 &&
           services.messages == 0 && checksum > 0;
  w.Close();
  for (size_t n = 1; n <= name.size(); ++n) {
    const std::wstring folder = dir + L"Profiles\\" + name.substr(0, n);
    DeleteFileW((folder + L"\\Opera6.ini").c_str());
    RemoveDirectoryW(folder.c_str());
  }
  DeleteFileW(buttonFile.c_str());
  DeleteFileW((dir + L"Profiles.ini").c_str());
  RemoveDirectoryW((dir + L"Buttons").c_str());
  RemoveDirectoryW((dir + L"Profiles").c_str());
  RemoveDirectoryW(dir.c_str());
  return fig;
}

}  // namespace

int wmain() {
  bool first = true;
  for (bool ownValues : {false, true}) {
    const Figures f = Run(ownValues);
    if (first)
      std::printf("settings files: %zu bytes, 2000 keys each; button file: 60 entries; %d keystrokes per case\n",
                  f.fileBytes, f.strokes);
    first = false;
    std::printf("%s\n", ownValues ? "each profile with values of its own (every control changes):"
                                  : "the profiles' files with the same values for the tab:");
    std::printf("  ours, the whole reload per keystroke : %7.3f ms\n", f.ours);
    std::printf("  Wine, the tab's reads                : %7.3f ms, ratio %.2f (target <= 1.0)\n", f.tab,
                f.ours / f.tab);
    std::printf("  Wine, the tab's and the toolbar's    : %7.3f ms, ratio %.2f (target <= 1.0)\n", f.both,
                f.ours / f.both);
    if (!f.ok) std::printf("  warning: the tab did not load as expected\n");
  }
  return 0;
}
