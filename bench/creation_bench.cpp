// Creating a profile whose bookmarks file is 20 MB and whose contacts file is 5 MB, both copied
// (Copy Current), against copying the same two files with CopyFileW and flushing each copy to
// disk (open, FlushFileBuffers, close), the same durable work, in one run.
//   xvfb-run -a scripts/wine-run.sh build/win/creation_bench.exe
// Prints both times (best of eleven) and the ratio creation / flushed CopyFileW (target: at most
// 1.5); then, as reports, the ratio to CopyFileW without the flushes, the text copies of the same
// files alone against the flushed CopyFileW, creation without the two copies (new contacts,
// shared bookmarks), to tell the copies from the rest, and the load of the new profile's tabs
// that creation ends with.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "frmProfile.h"
#include "platform/Copy.h"
#include "ui/Form.h"
#include "ui/Services.h"

namespace {

using benchsupport::RemoveFolder;

using benchsupport::Seconds;
using benchsupport::WriteFileBytes;

// A bookmarks-like text of about `size` bytes in lines of the browser's hotlist format.
std::string Hotlist(size_t size, const char* kind) {
  std::string text = "Opera Hotlist version 2.0\r\nOptions: encoding = utf8, version=3\r\n\r\n";
  for (unsigned n = 0; text.size() < size; ++n) {
    text += std::string("#") + kind + "\r\n\tID=" + std::to_string(n) + "\r\n\tNAME=Entry number " + std::to_string(n) +
            "\r\n\tURL=http://www.example.com/some/longer/path/" + std::to_string(n * 7919u) +
            ".html\r\n\tCREATED=1040468400\r\n\tVISITED=1040468400\r\n\r\n";
  }
  return text;
}



std::wstring TempFolder() {
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  std::wstring dir = std::wstring(base) + L"kestrune-bench";
  RemoveFolder(dir);
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

// Flushes a file to disk as the program's writes do before they put it in place.
void Flush(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(h);
  CloseHandle(h);
}

}  // namespace

int wmain() {
  const std::wstring browser = TempFolder();
  const std::string b(browser.begin(), browser.end());
  WriteFileBytes(browser + L"\\Opera6.ini",
                 "[INSTALL]\r\nMAINDIR=" + b + "\r\n[User Prefs]\r\nHot List File Ver2=" + b +
                     "\\Opera6.adr\r\nButton Directory=" + b + "\r\nButton Set=standard.ini\r\n[MailBox]\r\nAddressFile=" +
                     b + "\\contacts.adr\r\n");
  WriteFileBytes(browser + L"\\Opera.exe", "");
  WriteFileBytes(browser + L"\\Opera6.adr", Hotlist(20u << 20, "URL"));
  WriteFileBytes(browser + L"\\contacts.adr", Hotlist(5u << 20, "CONTACT"));
  CreateDirectoryW((browser + L"\\copies").c_str(), nullptr);

  benchsupport::Answers answers;
  kestrune::TfrmProfile win(answers, browser + L"\\kestrune.exe");
  win.CreateAll();
  win.Get<kestrune::ui::CheckBox>(L"ChkContacts").SetChecked(true);
  win.Get<kestrune::ui::CheckBox>(L"RdNewContacts").SetChecked(false);
  win.Get<kestrune::ui::CheckBox>(L"chkLink").SetChecked(false);  // no shortcuts on the desktop

  // Each round's files go before the next, so that the system never writes them out during one.
  constexpr int kRounds = 11;
  double creation = 1e9, copy = 1e9, flushed = 1e9, text = 1e9, tabs = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const std::wstring name = L"Bench" + std::to_wstring(round);
    win.ComboName().SetText(name);
    double t0 = Seconds();
    win.btnApplyClick();
    creation = std::min(creation, Seconds() - t0);
    // Creation ends by showing the new profile in the tabs; the same load again, from the default
    // install's values.
    win.ComboName().SetText(L"Opera");
    win.ComboChanger();
    win.ComboName().SetText(name);
    t0 = Seconds();
    win.ComboChanger();
    tabs = std::min(tabs, Seconds() - t0);
    const std::wstring to = browser + L"\\copies\\" + std::to_wstring(round);
    t0 = Seconds();
    CopyFileW((browser + L"\\Opera6.adr").c_str(), (to + L".adr").c_str(), FALSE);
    CopyFileW((browser + L"\\contacts.adr").c_str(), (to + L"-contacts.adr").c_str(), FALSE);
    copy = std::min(copy, Seconds() - t0);
    t0 = Seconds();
    CopyFileW((browser + L"\\Opera6.adr").c_str(), (to + L"-flushed.adr").c_str(), FALSE);
    Flush(to + L"-flushed.adr");
    CopyFileW((browser + L"\\contacts.adr").c_str(), (to + L"-flushed-contacts.adr").c_str(), FALSE);
    Flush(to + L"-flushed-contacts.adr");
    flushed = std::min(flushed, Seconds() - t0);
    t0 = Seconds();
    kestrune::files::TextCopy(browser + L"\\Opera6.adr", to + L"-text.adr");
    kestrune::files::TextCopy(browser + L"\\contacts.adr", to + L"-text-contacts.adr");
    text = std::min(text, Seconds() - t0);
    if (GetFileAttributesW((browser + L"\\Profiles\\" + name + L"\\Contacts.adr").c_str()) == INVALID_FILE_ATTRIBUTES)
      std::fwprintf(stderr, L"round %d made no contacts copy\n", round);
    RemoveFolder(browser + L"\\Profiles\\" + name);
    for (const wchar_t* made :
         {L".adr", L"-contacts.adr", L"-flushed.adr", L"-flushed-contacts.adr", L"-text.adr", L"-text-contacts.adr"})
      DeleteFileW((to + made).c_str());
  }
  // The rest of creation: the same profile with the contacts new and the bookmarks shared.
  win.Get<kestrune::ui::CheckBox>(L"ChkContacts").SetChecked(false);
  win.Get<kestrune::ui::CheckBox>(L"RdNewContacts").SetChecked(true);
  win.Get<kestrune::ui::CheckBox>(L"RdCopyCurrent").SetChecked(false);
  win.Get<kestrune::ui::CheckBox>(L"RdUseSame").SetChecked(true);
  double rest = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    win.ComboName().SetText(L"Rest" + std::to_wstring(round));
    const double t0 = Seconds();
    win.btnApplyClick();
    rest = std::min(rest, Seconds() - t0);
  }
  std::printf("creation with 20 MB bookmarks and 5 MB contacts: %.1f ms\n", creation * 1000);
  std::printf("CopyFileW of the same two files, each flushed:   %.1f ms\n", flushed * 1000);
  std::printf("ratio creation / flushed CopyFileW: %.2f (target <= 1.5)\n", creation / flushed);
  std::printf("CopyFileW of the same two files, unflushed:      %.1f ms, ratio creation / unflushed CopyFileW %.2f\n",
              copy * 1000, creation / copy);
  std::printf("text copies of the two files alone:              %.1f ms, ratio to flushed CopyFileW %.2f\n",
              text * 1000, text / flushed);
  std::printf("creation without the two copies:                 %.1f ms\n", rest * 1000);
  std::printf("of creation, the load of the new profile's tabs:  %.1f ms; ratio creation without it / flushed CopyFileW %.2f\n",
              tabs * 1000, (creation - tabs) / flushed);
  win.Close();
  RemoveFolder(browser);
  return 0;
}
