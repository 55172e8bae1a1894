// The About box: its texts, the link fonts and hover colours, and the addresses handed to the shell.
#include "about/AboutBox.h"
#include "about/Contact.h"
#include "app/MainWindowFixture.h"

namespace kestrune::testing {
namespace {

// The ini file is written before Open(), so the caption under 0005 is there when the window starts
// and the box's OK button reads "&Fine".
TEST_F(MainWindowTest, AboutBoxShowsTheTextsOfTheTable) {
  Write(L"Vazozur.ini", "[Buttons]\r\n0005=&Fine\r\n");
  TfrmProfile& w = Open();
  TAboutBox about(w);
  EXPECT_EQ(about.Caption(), L"About Kestrune");
  EXPECT_EQ(about.Caption(), w.dialogTexts.aboutTitle);
  EXPECT_EQ(about[L"PageLabel"].Caption(), L"Visit the Kestrune Homepage");
  EXPECT_EQ(about[L"MailLabel"].Caption(), contact::kSupportEmail);
  EXPECT_EQ(about[L"OKButton"].Caption(), L"&Fine");
  EXPECT_EQ(about[L"OKButton"].Hint(), L"Create the new Profile and exit");
  EXPECT_FALSE(about.ShowHints());
  std::wstring memo;
  // The separator goes before each line but the first: "a" and "b" give "a\r\nb", with no line
  // break at the end.
  for (size_t i = 0; i < w.aboutLines.size(); ++i) memo += (i ? L"\r\n" : L"") + w.aboutLines[i];
  EXPECT_EQ(about[L"Memo1"].Caption(), memo);
  EXPECT_EQ(w.aboutLines.front(), L"****************");
  RECT client;
  GetClientRect(about.hwnd(), &client);
  EXPECT_EQ(client.right, about.Scale(322));
  EXPECT_EQ(client.bottom, about.Scale(286));
  EXPECT_FALSE(GetWindowLongW(about.hwnd(), GWL_STYLE) & WS_THICKFRAME);
}

TEST_F(MainWindowTest, LinksAreBoldBlueAndTwoPointsLarger) {
  TfrmProfile& w = Open();
  for (int size : {8, 12}) {
    ui::FontChoice f = w.Font();
    f.size = size;
    // Italic is switched on here so that the check below shows the links drop it instead of merely
    // never having had it.
    f.italic = true;
    w.SetFont(f);
    TAboutBox about(w);
    for (const wchar_t* link : {L"PageLabel", L"MailLabel"}) {
      LOGFONTW lf = ControlLogFont(about[link]);
      // A negative height asks for a character height in pixels. With Scale(96) at 96, size 8
      // gives a link MulDiv(10, 96, 72) = 13 and the OK button 11.
      EXPECT_EQ(lf.lfHeight, -MulDiv(size + 2, about.Scale(96), 72)) << size;
      EXPECT_EQ(lf.lfWeight, FW_BOLD);
      EXPECT_FALSE(lf.lfItalic);
      EXPECT_EQ(about[link].TextColor(), RGB(0, 0, 255));
    }
    EXPECT_EQ(ControlLogFont(about[L"OKButton"]).lfHeight, -MulDiv(size, about.Scale(96), 72));
  }
}

TEST_F(MainWindowTest, LinksTurnRedUnderThePointerAndBlueOverThePanel) {
  TfrmProfile& w = Open();
  TAboutBox about(w);
  // Sent straight to the window procedure, so the real pointer stays where it is and its position
  // plays no part in the test.
  auto move = [](HWND h) { SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)); };
  move(about[L"PageLabel"].hwnd());
  EXPECT_EQ(about[L"PageLabel"].TextColor(), RGB(255, 0, 0));
  EXPECT_EQ(about[L"MailLabel"].TextColor(), RGB(0, 0, 255));
  // The pointer goes from link to link without crossing the panel, so the first link is still red
  // when the second turns red.
  move(about[L"MailLabel"].hwnd());
  move(about[L"Memo1"].hwnd());  // over the memo both stay as they are
  EXPECT_EQ(about[L"PageLabel"].TextColor(), RGB(255, 0, 0));
  EXPECT_EQ(about[L"MailLabel"].TextColor(), RGB(255, 0, 0));
  move(about.hwnd());
  EXPECT_EQ(about[L"PageLabel"].TextColor(), RGB(0, 0, 255));
  EXPECT_EQ(about[L"MailLabel"].TextColor(), RGB(0, 0, 255));
}

TEST_F(MainWindowTest, LinksOpenTheHomePageAndAMailToSupport) {
  TfrmProfile& w = Open();
  TAboutBox about(w);
  for (const wchar_t* link : {L"PageLabel", L"MailLabel"}) {
    HWND h = about[link].hwnd();
    // The same message a static control sends its parent on a click: id and notification in
    // wParam, the control's handle in lParam.
    SendMessageW(about.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), STN_CLICKED), reinterpret_cast<LPARAM>(h));
  }
  EXPECT_EQ(services.opened, (std::vector<std::wstring>{contact::kHomePage,
                                                         std::wstring(L"mailto:") + contact::kSupportEmail}));
  EXPECT_NE(std::wstring(contact::kHomePage).find(L".example."), std::wstring::npos);
  EXPECT_FALSE(about.Closed());
}

// Closes the About box from inside its modal loop, as the user's Enter does.
void CALLBACK PressEnterOnAbout(HWND, UINT, UINT_PTR id, DWORD) {
  HWND about = FindWindowW(L"KestruneForm", L"About Kestrune");
  // The timer is started before the box exists. A tick that finds no box leaves the timer running,
  // and the next one tries again.
  if (!about) return;
  KillTimer(nullptr, id);
  HWND ok = GetWindow(about, GW_CHILD);  // the OK button comes first
  SendMessageW(about, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ok), BN_CLICKED), reinterpret_cast<LPARAM>(ok));
}

TEST_F(MainWindowTest, AboutOpensModallyTwiceWithTheCurrentFont) {
  TfrmProfile& w = Open();
  for (int size : {8, 12}) {
    ui::FontChoice f = w.Font();
    f.size = size;
    w.SetFont(f);
    // Set before the menu command, which returns only once the box has closed; the box's own
    // message loop delivers the ticks.
    SetTimer(nullptr, 0, 50, PressEnterOnAbout);
    ChooseMenu(L"About1");
    EXPECT_EQ(FindWindowW(L"KestruneForm", L"About Kestrune"), nullptr) << "destroyed after closing";
    EXPECT_TRUE(IsWindowEnabled(w.hwnd()));
  }
}

}  // namespace
}  // namespace kestrune::testing

namespace kestrune::testing {
namespace {

// The keys a timer presses inside the About box's modal loop, one step per tick, and what the
// shell was asked to open after each.
struct AboutKeys {
  // Each inner vector is one chord, its keys held down together.
  std::vector<std::vector<WORD>> steps;
  size_t next = 0;
  std::vector<HWND> focus;  // after each step
  // A timer callback gets no pointer of the caller's, so the object is reached through this. It
  // must be set before the timer starts.
  static AboutKeys* current;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    AboutKeys& k = *current;
    HWND about = FindWindowW(L"KestruneForm", L"About Kestrune");
    if (!about || GetActiveWindow() != about) return;
    // The focus is read one tick after the keys were sent, giving the message loop time to handle
    // them. Four steps take five ticks: the first only sends, the last only records and closes.
    if (k.next > 0) k.focus.push_back(GetFocus());
    if (k.next == k.steps.size()) {
      KillTimer(nullptr, id);
      PostMessageW(about, WM_CLOSE, 0, 0);
      return;
    }
    const std::vector<WORD>& chord = k.steps[k.next++];
    std::vector<INPUT> in;
    for (WORD key : chord) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = key;
      in.push_back(i);
    }
    // Released in reverse, so Shift+Tab goes Shift down, Tab down, Tab up, Shift up, and Shift
    // still holds while Tab is pressed.
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = *it;
      i.ki.dwFlags = KEYEVENTF_KEYUP;
      in.push_back(i);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  }
};
AboutKeys* AboutKeys::current = nullptr;

TEST_F(MainWindowTest, LinksAreReachedByTabAndFollowedByEnter) {
  Open();
  AboutKeys keys{{{VK_SHIFT, VK_TAB}, {VK_RETURN}, {VK_SHIFT, VK_TAB}, {VK_RETURN}}, 0, {}};
  AboutKeys::current = &keys;
  SetTimer(nullptr, 0, 100, AboutKeys::Tick);
  ChooseMenu(L"About1");
  // Stops the test here if a step is missing, since the checks below index into the vector.
  ASSERT_EQ(keys.focus.size(), 4u);
  // Back from OK: the mail link, then the home page link, each followed where it stands.
  EXPECT_EQ(services.opened, (std::vector<std::wstring>{std::wstring(L"mailto:") + contact::kSupportEmail,
                                                         contact::kHomePage}));
  EXPECT_EQ(keys.focus[0], keys.focus[1]) << "Enter on a link leaves the box open with the focus there";
  EXPECT_NE(keys.focus[0], keys.focus[2]);
}

}  // namespace
}  // namespace kestrune::testing
