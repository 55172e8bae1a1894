// Every caption of every page and dialog fits its control at the interface fonts the font dialog
// offers from 8 to 14 points, in English and in German; the pages are saved as screenshots.
#include "CaptionFit.h"
#include "Keyboard.h"
#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "about/AboutBox.h"
#include "backup/frmProgress.h"
#include "registry/frmRename.h"
#include "toolbar/frmNewButton.h"
#include "upgrade/frmUpdate.h"

namespace kestrune::testing {
namespace {

// Opens the main window once for each of eight combinations of two languages and four font sizes,
// and has CutCaptions list the captions that do not fit on each page and in five dialogs. Language
// and font reach the window through Vazozur.ini and Profiles.ini, so both are set up before Open,
// and the window is destroyed at the end of each round. Join indents the list for the failure
// message.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

TEST_F(MainWindowTest, EveryCaptionFitsAtEveryFontSizeInEveryLanguage) {
  const std::string german = testfiles::ReadBytes(std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\lang\\Vazozur-de.ini");
  ASSERT_FALSE(german.empty());
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  CreateDirectoryW((dir + L"Profiles\\Stray").c_str(), nullptr);
  // One width per language, since German and English windows are not compared with each other; 0
  // lets the first size pass.
  int lastWidth[2] = {0, 0};
  for (int language = 0; language < 2; ++language) {
    // Must stay in ascending order, because each width is checked against that of the size before.
    for (int size : {8, 10, 12, 14}) {
      const std::string where = (language ? "German " : "English ") + std::to_string(size) + " points";
      SCOPED_TRACE(where);
      if (language)
        Write(L"Vazozur.ini", german);
      else
        DeleteFileW((dir + L"Vazozur.ini").c_str());
      Write(L"Profiles.ini", "[Control]\r\nFont=MS Sans Serif\r\nSize=" + std::to_string(size) + "\r\n");
      TfrmProfile& w = Open();
      w.BuildAllPages();
      // Captions that lie beside a hidden option still show when the launcher is there.
      w[L"chkLink"].SetVisible(true);
      w[L"lblLink"].SetVisible(true);
      RECT client;
      GetClientRect(w.hwnd(), &client);
      EXPECT_GE(client.right, lastWidth[language]) << "the window grows with the font";
      EXPECT_GE(client.right, w.Scale(515)) << "never smaller than the design";
      lastWidth[language] = client.right;
      // German at 12 points gives "-de-12pt", English at 8 points "-8pt".
      const std::wstring suffix = std::wstring(language ? L"-de" : L"") + L"-" + std::to_wstring(size) + L"pt";
      for (ui::Control* page : w.PageControl1().Pages()) {
        w.PageControl1().SetActivePage(*page);
        // Lets the page change finish before its captions are measured.
        Settle();
        const std::vector<std::string> cut = CutCaptions(w.hwnd());
        EXPECT_TRUE(cut.empty()) << NarrowText(page->name()) << ":\n" << Join(cut);
        if (size == 8 || size == 12) SaveScreenshot(w.hwnd(), L"page-" + page->name() + suffix);
      }
      struct Dialog {
        const char* name;
        // Not owned: two of the forms belong to the main window, the other three are locals of
        // this round.
        ui::Form* form;
      };
      TAboutBox about(w);
      TfrmRename rename(w);
      // The progress window shows on its first step once the delay is over.
      testing::SetProgressDelay(0);
      TfrmProgress progress(w, w.dialogTexts.backupTitle, w.Message(lang::Msg::BackingUp), L"C:\\Home.zip");
      // Needs the delay of 0 set above to show the window at once; the delay is raised to 400
      // again straight afterwards.
      progress.Step(0, 1);
      testing::SetProgressDelay(400);
      for (const Dialog& d : {Dialog{"new-button dialog", w.frmNewButton()}, Dialog{"update dialog", w.frmUpdate()},
                              Dialog{"About box", &about}, Dialog{"rename dialog", &rename},
                              Dialog{"progress window", &progress}}) {
        SCOPED_TRACE(d.name);
        d.form->Show();
        Settle();
        const std::vector<std::string> cut = CutCaptions(d.form->hwnd());
        EXPECT_TRUE(cut.empty()) << d.name << ":\n" << Join(cut);
        ShowWindow(d.form->hwnd(), SW_HIDE);
      }
      // The next round rewrites the ini files and needs a new window to read them.
      win.reset();
    }
  }
}

}  // namespace
}  // namespace kestrune::testing
