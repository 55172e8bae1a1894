// Shortcuts written and read back through the shell's link object.
#include <gtest/gtest.h>
#include <windows.h>

#include "TestFiles.h"
#include "platform/Error.h"
#include "platform/Shortcut.h"

using namespace kestrune;

namespace {

TEST(ShortcutTest, AShortcutKeepsItsTargetArgumentsAndFolder) {
  const std::wstring desktop = shell::DesktopFolder();
  ASSERT_FALSE(desktop.empty());
  EXPECT_NE(GetFileAttributesW(desktop.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(desktop.back(), L'\\');

  const std::wstring dir = testfiles::MakeTempFolder(L"link");
  const std::wstring link = dir + L"My Work.lnk";
  const shell::Shortcut made{dir + L"Opera.exe", L"\"" + dir + L"Profiles\\My Work\\Opera6.ini\"",
                             dir.substr(0, dir.size() - 1)};
  testfiles::WriteBytes(made.target, "");
  shell::SaveShortcut(link, made);
  shell::Shortcut read = shell::LoadShortcut(link);
  EXPECT_EQ(read.target, made.target);
  EXPECT_EQ(read.arguments, made.arguments);
  EXPECT_EQ(read.workingDir, made.workingDir);

  // Saving again replaces the shortcut.
  shell::SaveShortcut(link, {made.target, L"\"other\"", made.workingDir});
  EXPECT_EQ(shell::LoadShortcut(link).arguments, L"\"other\"");

  // A folder that is not there fails with an error, not silently.
  EXPECT_THROW(shell::SaveShortcut(dir + L"missing\\x.lnk", made), Error);
  EXPECT_THROW(shell::LoadShortcut(dir + L"none.lnk"), Error);
  testfiles::RemoveFolder(dir);
}

}  // namespace
