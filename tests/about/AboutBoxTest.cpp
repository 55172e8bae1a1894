// The About box: its texts, the link fonts and hover colours, and the addresses handed to the shell.
#include "about/AboutBox.h"
#include "about/Contact.h"
#include "app/MainWindowFixture.h"

namespace kestrune::testing {
namespace {

TEST_F(MainWindowTest, AboutBoxShowsTheTextsOfTheTable) {
  Write(L"Vazozur.ini", "[Buttons]\r\n0005=&Fine\r\n");
  TfrmProfile& w = Open();
  TAboutBox about(w);
  EXPECT_EQ(about.Caption(), L"About Kestrune");
  EXPECT_EQ(about.Caption(), w.aboutTitle);
  EXPECT_EQ(about[L"PageLabel"].Caption(), L"Visit the Kestrune Homepage");
  EXPECT_EQ(about[L"MailLabel"].Caption(), contact::kSupportEmail);
  EXPECT_EQ(about[L"OKButton"].Caption(), L"&Fine");
  EXPECT_EQ(about[L"OKButton"].Hint(), L"Create the new Profile and exit");
  EXPECT_FALSE(about.ShowHints());
  std::wstring memo;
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
    f.italic = true;
    w.SetFont(f);
    TAboutBox about(w);
    for (const wchar_t* link : {L"PageLabel", L"MailLabel"}) {
      LOGFONTW lf = ControlLogFont(about[link]);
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
  auto move = [](HWND h) { SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2)); };
  move(about[L"PageLabel"].hwnd());
  EXPECT_EQ(about[L"PageLabel"].TextColor(), RGB(255, 0, 0));
  EXPECT_EQ(about[L"MailLabel"].TextColor(), RGB(0, 0, 255));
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
    SetTimer(nullptr, 0, 50, PressEnterOnAbout);
    ChooseMenu(L"About1");
    EXPECT_EQ(FindWindowW(L"KestruneForm", L"About Kestrune"), nullptr) << "destroyed after closing";
    EXPECT_TRUE(IsWindowEnabled(w.hwnd()));
  }
}

}  // namespace
}  // namespace kestrune::testing
