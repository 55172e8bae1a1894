// The program as its own process in an install folder that refuses writes: the question at
// start-up in the system's own box, No, then every write refused, a silent close and an install
// left byte for byte as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include "Driver.h"
#include "ImmutableFolder.h"
#include "creation/CreationFixture.h"

namespace {

using namespace kestrune::e2e;

TEST(EndToEndReadOnly, NoThenEveryWriteIsRefusedAndNothingChanges) {
  Session s{L"e2e-ro"};
  ASSERT_TRUE(s.laidOut);
  std::map<std::wstring, std::string> before, after;
  kestrune::testing::Snapshot(s.dir, L"", before);
  kestrune::testing::LockedInstall locked(s.dir);
  ASSERT_TRUE(locked.applied());
  ASSERT_TRUE(s.Launch());

  const Box question = WaitBox(s.pid(), L"Confirm", 20000);
  ASSERT_NE(question.hwnd, nullptr) << "no question at start-up";
  Shoot(question.hwnd, L"e2e-install-refuses-writes");
  EXPECT_EQ(question.text.rfind(L"Kestrune cannot write into the browser's folder \"" + s.dir + L"\": Access denied.", 0), 0u)
      << kestrune::testing::Narrow(question.text);
  ASSERT_TRUE(Answer(question, L"&No"));
  ASSERT_NE(s.Start(), nullptr);

  const std::wstring refusal = L"Nothing was saved: Kestrune cannot write into the browser's folder \"" + s.dir + L"\".";
  auto refused = [&](const char* what) {
    SCOPED_TRACE(what);
    const Box box = WaitBox(s.pid(), L"Error");
    ASSERT_NE(box.hwnd, nullptr) << "no refusal";
    EXPECT_EQ(box.text, refusal);
    EXPECT_TRUE(Answer(box, L"OK"));
    WaitFor([&]() -> HWND { return IsWindow(box.hwnd) && IsWindowVisible(box.hwnd) ? nullptr : s.main; });
    Settle(s.main);
  };
  auto button = [&](const wchar_t* caption) {
    HWND h = Shown(s.main, L"Button", caption);
    ASSERT_NE(h, nullptr) << kestrune::testing::Narrow(caption);
    Click(h);
  };
  // A new profile's Apply on the first page.
  HWND combo = Control(s.main, L"ComboBox", L"");
  SetWindowTextW(Control(combo, L"Edit", L""), L"Fresh");
  button(L"Apply");
  refused("creation");
  button(L"&Delete");
  refused("Delete");
  // The Customize tab's Apply.
  SetForegroundWindow(s.main);
  Chord(VK_MENU, 'Z');
  Settle(s.main);
  SetWindowTextW(Shown(s.main, L"Edit", L"Opera"), L"Edited");
  button(L"Apply");
  refused("Customize Apply");

  // Closing asks nothing: the program ends at once.
  EXPECT_TRUE(s.Stop()) << "the program did not end when closed";
  locked.Release();
  kestrune::testing::Snapshot(s.dir, L"", after);
  EXPECT_TRUE(before == after) << "the install changed";
}

// Yes starts the program's one-time fix through the system as administrator and waits for it.
// Here the folder stays immutable even to the fix, which cannot make Profiles\ in it: the window
// names that step with the system's reason and goes on without writing.
TEST(EndToEndReadOnly, YesRunsTheFixAndToldWhatFailed) {
  Session s{L"e2e-fix"};
  ASSERT_TRUE(s.laidOut);
  std::map<std::wstring, std::string> before, after;
  kestrune::testing::Snapshot(s.dir, L"", before);
  kestrune::testing::LockedInstall locked(s.dir);
  ASSERT_TRUE(locked.applied());
  ASSERT_TRUE(s.Launch());
  const Box question = WaitBox(s.pid(), L"Confirm", 20000);
  ASSERT_NE(question.hwnd, nullptr) << "no question at start-up";
  ASSERT_TRUE(Answer(question, L"&Yes"));
  const Box failed = WaitBox(s.pid(), L"Error", 30000);
  ASSERT_NE(failed.hwnd, nullptr) << "no word of the fix";
  EXPECT_EQ(failed.text, L"The browser's folder \"" + s.dir +
                             L"\" was not opened for writing: the access rights could not be given: Access denied.\n\n"
                             L"Kestrune goes on, but nothing can be saved.")
      << kestrune::testing::Narrow(failed.text);
  ASSERT_TRUE(Answer(failed, L"OK"));
  ASSERT_NE(s.Start(), nullptr);
  EXPECT_TRUE(s.Stop()) << "the program did not end when closed";
  locked.Release();
  kestrune::testing::Snapshot(s.dir, L"", after);
  EXPECT_TRUE(before == after) << "the install changed";
}

}  // namespace
