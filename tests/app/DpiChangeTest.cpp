// A move to a monitor of another scale: the main window and the dialogs are laid out again at the
// new DPI (controls, window and fonts 1.5 times as large at 144 DPI, every caption still fitting)
// and come back as they were; and the program's manifest asks for per-monitor awareness.
#include "CaptionFit.h"
#include "Keyboard.h"
#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "about/AboutBox.h"
#include "registry/frmRename.h"
#include "toolbar/frmNewButton.h"
#include "ui/DpiScale.h"
#include "upgrade/frmUpdate.h"

#include <algorithm>
#include <map>

namespace kestrune::testing {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

struct Shape {
  RECT rect{};  // in its parent
  int fontHeight = 0;
  bool placedByLayout = false;  // a control of the layout on the window or a page
  std::string what;
};

// Every control of a window: where it stands and the height of the font it draws with. Pages
// stand where their tab control puts them, the parts of a control where it puts them, and the
// controls in `placedOtherwise` where the window puts them itself. A spin edit is measured with
// its arrows, which the layout's rectangle holds.
std::map<HWND, Shape> Shapes(HWND top, const std::vector<HWND>& placedOtherwise = {}) {
  std::map<HWND, Shape> shapes;
  std::vector<HWND> all;
  EnumChildWindows(top, [](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&all));
  for (HWND h : all) {
    Shape s;
    GetWindowRect(h, &s.rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&s.rect), 2);
    LOGFONTW lf{};
    if (HFONT f = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0))) GetObjectW(f, sizeof lf, &lf);
    s.fontHeight = lf.lfHeight;
    wchar_t cls[64] = {}, text[64] = {};
    GetClassNameW(h, cls, 64);
    GetWindowTextW(h, text, 64);
    s.what = NarrowText(cls) + " \"" + NarrowText(text) + "\"";
    wchar_t parent[64] = {};
    GetClassNameW(GetParent(h), parent, 64);
    s.placedByLayout = std::wstring(cls) != L"KestrunePage" && std::wstring(cls) != L"msctls_updown32" &&
                       (GetParent(h) == top || std::wstring(parent) == L"KestrunePage") &&
                       std::find(placedOtherwise.begin(), placedOtherwise.end(), h) == placedOtherwise.end();
    shapes[h] = s;
  }
  for (auto& [h, s] : shapes) {
    auto buddy = shapes.find(reinterpret_cast<HWND>(SendMessageW(h, UDM_GETBUDDY, 0, 0)));
    if (s.what.rfind("msctls_updown32", 0) == 0 && buddy != shapes.end())
      UnionRect(&buddy->second.rect, &buddy->second.rect, &s.rect);
  }
  return shapes;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// Sends what the system sends when the window moves to a monitor of `dpi`: the rectangle it
// suggests is the window's own scaled from the DPI it has now.
void MoveToDpi(ui::Form& form, int dpi) {
  RECT now;
  GetWindowRect(form.hwnd(), &now);
  const ui::dpi::Rect s = ui::dpi::ScaleWindowRect({now.left, now.top, now.right, now.bottom}, form.Dpi(), dpi);
  RECT suggested{s.left, s.top, s.right, s.bottom};
  SendMessageW(form.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  Settle();
}

// Each control at `dpi` against its place at 96 DPI: its edges where the layout's scaled edges
// are (`slack` in hundredths for a font not the design's, whose measure scales by its own
// rounding), and every font 1.5 times as tall, to the pixel it rounds to.
void ExpectScaled(const std::map<HWND, Shape>& at96, const std::map<HWND, Shape>& now, int dpi, int slack) {
  for (const auto& [h, was] : at96) {
    auto it = now.find(h);
    ASSERT_NE(it, now.end()) << was.what;
    const Shape& is = it->second;
    SCOPED_TRACE(was.what);
    if (was.fontHeight) {
      EXPECT_NEAR(is.fontHeight, was.fontHeight * dpi / 96.0, 1.0) << "the font";
    }
    if (!was.placedByLayout) continue;
    auto scaled = [&](int v) { return ui::dpi::Rescale(v, 96, dpi); };
    auto allowed = [&](int v) { return 1 + scaled(v) * slack / 100; };
    EXPECT_NEAR(is.rect.left, scaled(was.rect.left), allowed(was.rect.left));
    EXPECT_NEAR(is.rect.top, scaled(was.rect.top), allowed(was.rect.top));
    const int width = was.rect.right - was.rect.left, height = was.rect.bottom - was.rect.top;
    EXPECT_NEAR(is.rect.right - is.rect.left, scaled(width), allowed(width));
    // Heights that follow a font follow its metrics, which do not scale to the pixel.
    EXPECT_NEAR(is.rect.bottom - is.rect.top, scaled(height), 2 + scaled(height) * (10 + slack) / 100);
  }
}

TEST_F(MainWindowTest, MainWindowAndDialogsAreLaidOutAgainAtTheNewDpiAndBack) {
  Write(L"Opera6.ini", "[User Prefs]\r\n");
  CreateDirectoryW((dir + L"Profiles").c_str(), nullptr);
  CreateDirectoryW((dir + L"Profiles\\Stray").c_str(), nullptr);
  const std::string german = testfiles::ReadBytes(std::wstring(KESTRUNE_SOURCE_DIR_W) + L"\\lang\\Vazozur-de.ini");
  ASSERT_FALSE(german.empty());
  struct Case {
    const char* what;
    const char* font;
    bool german;  // longer captions and titles: the dialogs grow beyond their layouts to hold them
    int slack;
  } cases[] = {
      {"the design font", "", false, 0},
      {"the design font in German", "", true, 0},
      // The user's own, larger: its lines are not quite 1.5 times as high at 1.5 times the DPI
      // (ascent and descent round each on their own), and the layout grows with them.
      {"Arial 12 points", "[Control]\r\nFont=Arial\r\nSize=12\r\n", false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(L"Profiles.ini", c.font);
    if (c.german)
      Write(L"Vazozur.ini", german);
    else
      DeleteFileW((dir + L"Vazozur.ini").c_str());
    TfrmProfile& w = Open();
    w.BuildAllPages();
    Settle();
    ASSERT_EQ(w.Dpi(), 96) << "the test runs at the system's 96 DPI";
    const ui::FontChoice font = w.Font();
    for (ui::Control* page : w.PageControl1().Pages()) {
      SCOPED_TRACE(NarrowText(page->name()));
      w.PageControl1().SetActivePage(*page);
      Settle();
      RECT window96, client96;
      GetWindowRect(w.hwnd(), &window96);
      GetClientRect(w.hwnd(), &client96);
      // The selector stands level with the caption field of the Customize page, below the tabs.
      const std::vector<HWND> placedOtherwise{w.ComboName().hwnd()};
      const std::map<HWND, Shape> at96 = Shapes(w.hwnd(), placedOtherwise);

      MoveToDpi(w, 144);
      EXPECT_EQ(w.Dpi(), 144);
      RECT window, client;
      GetWindowRect(w.hwnd(), &window);
      GetClientRect(w.hwnd(), &client);
      EXPECT_EQ(window.left, window96.left) << "at the suggested corner";
      EXPECT_EQ(window.top, window96.top) << "at the suggested corner";
      EXPECT_NEAR(client.right, 1.5 * client96.right, 1 + client.right * c.slack / 100) << "1.5 times as wide";
      EXPECT_NEAR(client.bottom, 1.5 * client96.bottom, 1 + client.bottom * c.slack / 100) << "1.5 times as high";
      EXPECT_EQ(w.Font(), font) << "the same font, made for the DPI";
      ExpectScaled(at96, Shapes(w.hwnd(), placedOtherwise), 144, c.slack);
      EXPECT_EQ(w.ComboName().Top(), w.PageControl1().PageTop() + w.LayoutTop(L"EditTitle"));
      const std::vector<std::string> cut = CutCaptions(w.hwnd());
      EXPECT_TRUE(cut.empty()) << "at 144 DPI:\n" << Join(cut);
      if (!*c.font && !c.german) SaveScreenshot(w.hwnd(), L"dpi-144-" + page->name());

      MoveToDpi(w, 96);
      EXPECT_EQ(w.Dpi(), 96);
      GetWindowRect(w.hwnd(), &window);
      EXPECT_TRUE(EqualRect(&window, &window96)) << "back where and as large as it was";
      for (const auto& [h, was] : Shapes(w.hwnd(), placedOtherwise)) {
        if (!was.placedByLayout) continue;
        SCOPED_TRACE(was.what);
        const RECT& then = at96.at(h).rect;
        EXPECT_TRUE(EqualRect(&was.rect, &then)) << Describe(was.rect) << " after, " << Describe(then) << " before";
        EXPECT_EQ(was.fontHeight, at96.at(h).fontHeight);
      }
    }

    // The dialogs, each moved to a monitor of 144 DPI while it is open, and back.
    struct Dialog {
      const char* name;
      ui::Form* form;
      const wchar_t* shot;
    };
    // A title longer than its dialog's layout is wide: the dialog grows to show it whole.
    if (c.german) w.dialogTexts.newButtonTitle += L" - mit einem Titel, breiter als das Layout";
    TAboutBox about(w);
    TfrmRename rename(w);
    for (const Dialog& d : {Dialog{"new-button dialog", w.frmNewButton(), L"new-button"},
                            Dialog{"update dialog", w.frmUpdate(), L"update"}, Dialog{"About box", &about, L"about"},
                            Dialog{"rename dialog", &rename, L"rename"}}) {
      SCOPED_TRACE(d.name);
      d.form->Show();
      Settle();
      ASSERT_EQ(d.form->Dpi(), 96);
      RECT window96;
      GetWindowRect(d.form->hwnd(), &window96);
      const std::map<HWND, Shape> at96 = Shapes(d.form->hwnd());
      RECT client96, client;
      GetClientRect(d.form->hwnd(), &client96);
      MoveToDpi(*d.form, 144);
      // Grown as before beyond the layout where its captions or title need it (a text's width at
      // 1.5 times the DPI is 1.5 times its width to within a few hundredths).
      GetClientRect(d.form->hwnd(), &client);
      EXPECT_NEAR(client.right, 1.5 * client96.right, 2 + client.right * (c.slack + 2) / 100) << "1.5 times as wide";
      EXPECT_NEAR(client.bottom, 1.5 * client96.bottom, 2 + client.bottom * (c.slack + 2) / 100) << "1.5 times as high";
      ExpectScaled(at96, Shapes(d.form->hwnd()), 144, c.slack);
      const std::vector<std::string> cut = CutCaptions(d.form->hwnd());
      EXPECT_TRUE(cut.empty()) << d.name << " at 144 DPI:\n" << Join(cut);
      if (!*c.font && !c.german) SaveScreenshot(d.form->hwnd(), L"dpi-144-" + std::wstring(d.shot));
      MoveToDpi(*d.form, 96);
      RECT window;
      GetWindowRect(d.form->hwnd(), &window);
      EXPECT_TRUE(EqualRect(&window, &window96)) << "back as it was";
      ShowWindow(d.form->hwnd(), SW_HIDE);
    }
    win.reset();
  }
}

// The text of an element of the manifest, with the namespace its xmlns names; empty when absent.
struct Element {
  std::string xmlns, text;
  size_t at = std::string::npos;
};
Element FindElement(const std::string& xml, const std::string& name) {
  Element e;
  const size_t open = xml.find("<" + name);
  if (open == std::string::npos) return e;
  const size_t end = xml.find('>', open);
  const size_t close = xml.find("</" + name + ">", end);
  if (end == std::string::npos || close == std::string::npos) return e;
  const std::string tag = xml.substr(open, end - open);
  const size_t ns = tag.find("xmlns=\"");
  if (ns != std::string::npos) e.xmlns = tag.substr(ns + 7, tag.find('"', ns + 7) - ns - 7);
  e.text = xml.substr(end + 1, close - end - 1);
  e.at = open;
  return e;
}

TEST(ProgramManifest, AsksForPerMonitorAwarenessAndSystemAwarenessBeforeIt) {
  wchar_t self[1024] = {};
  GetModuleFileNameW(nullptr, self, 1024);
  std::wstring exe = self;
  exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"kestrune.exe";
  HMODULE program = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr) << "kestrune.exe beside the test program";
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(program, found)));
  const std::string xml(bytes, SizeofResource(program, found));
  FreeLibrary(program);

  const Element settings = FindElement(xml, "windowsSettings");
  const Element aware = FindElement(settings.text, "dpiAware");
  const Element awareness = FindElement(settings.text, "dpiAwareness");
  EXPECT_EQ(aware.xmlns, "http://schemas.microsoft.com/SMI/2005/WindowsSettings");
  EXPECT_EQ(aware.text, "true");
  EXPECT_EQ(awareness.xmlns, "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
  EXPECT_EQ(awareness.text, "PerMonitorV2");
}

}  // namespace
}  // namespace kestrune::testing
