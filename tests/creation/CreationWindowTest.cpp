// The first tab as the user meets it: labels, marked letters, room for every text, and the
// shortcut opened as a double click opens it.
#include "CreationFixture.h"

#include <shellapi.h>

#include <vector>

#include "platform/Desktop.h"

namespace kestrune::testing {
namespace {

// Clicks a label as the mouse does.
void ClickLabel(TfrmProfile& w, const wchar_t* name) {
  HWND label = w[name].hwnd();
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  ui::PumpMessages();
}

// Sends a key through the window's own keyboard handling, as the message loop does.
void Press(TfrmProfile& w, UINT message, WPARAM key) {
  MSG msg{};
  msg.hwnd = GetFocus() ? GetFocus() : w.hwnd();
  msg.message = message;
  msg.wParam = key;
  if (!w.PreTranslate(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ui::PumpMessages();
}

TEST_F(CreationTest, ALabelClickChoosesItsOptionWithinItsGroupOnly) {
  TfrmProfile& w = Open();
  struct Step {
    const wchar_t* label;
    std::vector<std::pair<const wchar_t*, bool>> expected;
  };
  const Step steps[] = {
      {L"lblShareMail", {{L"RdShareMail", true}, {L"RdNewMail", false}, {L"RdCopyEssential", true}}},
      {L"lblCopyAll", {{L"RdCopyAll", true}, {L"RdCopyEssential", false}, {L"RdShareMail", true}}},
      {L"lblPersonal", {{L"ChkPersonal", true}, {L"RdCopyAll", true}}},
      {L"lblPersonal", {{L"ChkPersonal", false}}},
      // "New Blank" names an option of two groups; each label chooses its own.
      {L"lblNewBlank", {{L"RdNewBlank", true}, {L"RdCopyCurrent", false}, {L"RdNewContacts", true}}},
      {L"lblContacts", {{L"ChkContacts", true}, {L"RdNewContacts", false}, {L"ChkIM", false}, {L"RdNewBlank", true}}},
      {L"lblShareCache", {{L"RdShareCache", true}, {L"RdNewCache", false}, {L"ChkContacts", true}}},
      {L"lblNewBut", {{L"chkNewBut", false}, {L"RdShareCache", true}}},
      {L"lblOpWin", {{L"ChkOpWin", true}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(Narrow(s.label));
    ClickLabel(w, s.label);
    for (const auto& [option, checked] : s.expected) EXPECT_EQ(Checked(option), checked) << Narrow(option);
  }
  EXPECT_TRUE(services.shown.empty());
}

TEST_F(CreationTest, MarkedLettersOfTheGroupsAndTabReachTheOptions) {
  TfrmProfile& w = Open();
  Click(L"RdNewBlank");
  struct Case {
    wchar_t key;
    const wchar_t* focused;
  };
  const Case cases[] = {
      {L'b', L"RdCopyEssential"},  // &Browser Configuration
      {L'M', L"RdNewMail"},        // E-&Mail Accounts
      {L'k', L"RdNewBlank"},       // Boo&kmarks: the chosen one of the group
      {L'l', L"RdNewContacts"},    // Contact &List
      {L'c', L"RdNewCache"},       // &Cache
      {L'i', L"ChkOpWin"},         // M&iscellaneous
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
    Press(w, WM_SYSCHAR, c.key);
    EXPECT_EQ(GetFocus(), w[c.focused].hwnd());
  }
  // Tab goes from a group's chosen option to the next control that is not another option of it,
  // as in any dialog; the arrow keys move within the group.
  SetFocus(w[L"RdCopyEssential"].hwnd());
  Press(w, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(GetFocus(), w[L"ChkPersonal"].hwnd());
  Press(w, WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(GetFocus(), w[L"ChkAdPrefs"].hwnd());
}

// The page's controls with their rectangles (page coordinates), texts and fonts.
struct Shown {
  HWND hwnd;
  std::wstring cls, text;
  DWORD style;
  RECT r;
};

BOOL CALLBACK Collect(HWND h, LPARAM lp) {
  auto* out = reinterpret_cast<std::vector<Shown>*>(lp);
  wchar_t cls[64];
  GetClassNameW(h, cls, 64);
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  out->push_back({h, cls, desktop::WindowText(h), static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), r});
  return TRUE;
}

int TextWidth(HWND h, const std::wstring& text) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 10000, 100};
  DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return r.right + tm.tmOverhang;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

TEST_F(CreationTest, EveryTextOfTheTabFitsInEnglishAndGerman) {
  for (bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    if (german)
      testfiles::WriteBytes(dir + L"Vazozur.ini",
                            testfiles::ReadBytes(std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\lang\\Vazozur-de.ini"));
    TfrmProfile& w = Open();
    std::vector<Shown> controls;
    EnumChildWindows(w[L"tabProfiles"].hwnd(), Collect, reinterpret_cast<LPARAM>(&controls));
    ASSERT_GE(controls.size(), 40u);
    std::vector<const Shown*> boxes, others;
    for (const Shown& c : controls) {
      const DWORD type = c.style & BS_TYPEMASK;
      const bool box = _wcsicmp(c.cls.c_str(), L"Button") == 0 && type == BS_GROUPBOX;
      (box ? boxes : others).push_back(&c);
      const int room = c.r.right - c.r.left;
      const int need = TextWidth(c.hwnd, c.text) + (box ? 16 + 6 : _wcsicmp(c.cls.c_str(), L"Button") == 0 && !c.text.empty() ? 8 : 0);
      EXPECT_LE(need, room) << "\"" << Narrow(c.text) << "\" is cut off";
    }
    ASSERT_EQ(boxes.size(), 6u);
    for (size_t i = 0; i < others.size(); ++i) {
      const Shown& a = *others[i];
      for (size_t j = i + 1; j < others.size(); ++j) {
        RECT overlap;
        EXPECT_FALSE(IntersectRect(&overlap, &a.r, &others[j]->r))
            << "\"" << Narrow(a.text) << "\" overlaps \"" << Narrow(others[j]->text) << "\"";
      }
      // Options and their labels lie inside one box; the name's label, the Copy From selector
      // with its label, the usage line and the buttons outside all.
      int in = 0;
      for (const Shown* box : boxes) in += Inside(a.r, box->r);
      const bool copyFrom = a.hwnd == w[L"lblCopyFrom"].hwnd() || a.hwnd == w[L"ComboCopyFrom"].hwnd() ||
                            a.hwnd == w[L"lblUsage"].hwnd();
      const bool outside =
          copyFrom || (a.text.empty() ? false : (_wcsicmp(a.cls.c_str(), L"Button") == 0 || a.r.top < 20));
      if (!outside) {
        EXPECT_EQ(in, 1) << "\"" << Narrow(a.text) << "\" is not inside one box";
      }
    }
    win.reset();
    DeleteFileW((dir + L"Vazozur.ini").c_str());
  }
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return desktop::FolderOf(path);
}

TEST_F(CreationTest, TheShortcutStartsTheBrowserInItsFolderWithTheSettingsFileAsItsOneArgument) {
  // The demo's stand-in browser in place of the fixture's.
  ASSERT_TRUE(CopyFileW((ProgramFolder() + L"Opera.exe").c_str(), (dir + L"Opera.exe").c_str(), FALSE));
  Open();
  for (const wchar_t* name : {L"Work", L"My Work"}) {
    SCOPED_TRACE(Narrow(name));
    services.shown.clear();
    Create(name);
    ASSERT_EQ(services.shown.size(), 1u);
    ASSERT_EQ(services.shown[0].kind, ui::MsgKind::Information);
    const std::wstring record = dir + L"Opera-started.ini";
    DeleteFileW(record.c_str());

    // Opened as a double click on the desktop opens it: the shell's default verb.
    const std::wstring link = desktop + name + L".lnk";
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.lpFile = link.c_str();
    sei.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExW(&sei)) << GetLastError();
    std::wstring arguments;
    for (int i = 0; i < 200 && arguments.empty(); ++i) {
      Sleep(100);
      IniFile started(record);
      if (!started.ReadString(L"Started", L"Folder", L"").empty())
        arguments = started.ReadString(L"Started", L"Arguments", L"");
    }
    Sleep(200);  // the last keys
    if (HWND browser = FindWindowW(nullptr, L"Opera (stand-in)")) PostMessageW(browser, WM_CLOSE, 0, 0);
    if (sei.hProcess) {
      if (WaitForSingleObject(sei.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(sei.hProcess, 1);
      CloseHandle(sei.hProcess);
    }
    IniFile started(record);
    EXPECT_EQ(arguments, L"1");
    EXPECT_EQ(started.ReadString(L"Started", L"Folder", L""), Browser());
    EXPECT_EQ(started.ReadString(L"Started", L"Argument1", L""), Profile(name) + L"Opera6.ini");
  }
}

}  // namespace
}  // namespace kestrune::testing
