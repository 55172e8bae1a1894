// The INI accessor over real files under Wine: reads see the file, writes are atomic,
// refused writes leave the file as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include "TestFiles.h"
#include "ini/IniFile.h"
#include "platform/Error.h"
#include "platform/Files.h"

using kestrune::Error;
using kestrune::IniFile;
namespace files = kestrune::files;
using namespace kestrune::testfiles;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempFolder(L"ini"); }
  void TearDown() override {
    files::testing::SetWriteFault(nullptr);
    RemoveFolder(dir_);
  }
  std::wstring Path(const wchar_t* name) const { return dir_ + name; }

  // Runs `write` expecting "Unable to write to <path>" (followed by the system's `reason` when
  // given) and the file unchanged byte for byte.
  template <class F>
  void ExpectRefused(const std::wstring& path, F write, const wchar_t* reason = nullptr) {
    const std::string before = ReadBytes(path);
    try {
      write();
      ADD_FAILURE() << "the write went through";
    } catch (const Error& e) {
      if (reason)
        EXPECT_EQ(e.text(), L"Unable to write to " + path + L": " + reason);
      else
        EXPECT_EQ(e.text().rfind(L"Unable to write to " + path, 0), 0u) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FilesIn(dir_), 1u) << "a temporary file was left behind";
  }

  std::wstring dir_;
};

TEST_F(IniFileTest, OpeningAndReadingCreateNothing) {
  const std::wstring path = Path(L"none.ini");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString(L"General", L"Updated", L"6"), L"6");
  EXPECT_TRUE(ini.ReadSection(L"General").empty());
  ini.DeleteKey(L"General", L"Updated");
  EXPECT_FALSE(files::Exists(path));
}

TEST_F(IniFileTest, WritingCreatesTheFileButNotItsFolder) {
  IniFile ini(Path(L"new.ini"));
  ini.WriteString(L"General", L"Updated", L"6");
  EXPECT_EQ(ReadBytes(Path(L"new.ini")), "[General]\r\nUpdated=6\r\n");

  const std::wstring deep = Path(L"missing\\deep.ini");
  try {
    IniFile(deep).WriteString(L"a", L"k", L"v");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.text(), L"Unable to write to " + deep + L": Path not found");
  }
}

TEST_F(IniFileTest, WritesAreSeenAtOnceAndOtherProgramsChangesByTheNextAccessor) {
  const std::wstring path = Path(L"shared.ini");
  IniFile a(path), b(path);
  a.WriteString(L"S", L"k", L"1");
  EXPECT_EQ(b.ReadString(L"s", L"K", L""), L"1");
  b.WriteString(L"s", L"K", L"2");
  EXPECT_EQ(a.ReadString(L"S", L"k", L""), L"2");

  // Another program rewrites the file with the same size and the same time of last write. An
  // accessor reads a file once for a run of reads (a handler, a load); the next one sees the change.
  FILETIME before = WriteTimeOf(path);
  WriteBytes(path, "[S]\r\nk=3\r\n");
  SetWriteTime(path, before);
  EXPECT_EQ(a.ReadString(L"S", L"k", L""), L"2");
  EXPECT_EQ(IniFile(path).ReadString(L"S", L"k", L""), L"3");

  // A write looks at the file again and keeps what another program put there.
  WriteBytes(path, "[S]\r\nk=4\r\nj=5\r\n");
  a.WriteString(L"S", L"x", L"6");
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=4\r\nj=5\r\nx=6\r\n");
  EXPECT_EQ(a.ReadString(L"S", L"j", L""), L"5");

  DeleteFileW(path.c_str());
  EXPECT_EQ(IniFile(path).ReadString(L"S", L"k", L"gone"), L"gone");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  const std::wstring path = Path(L"denied.ini");
  const std::string text = "[General]\r\nUpdated=6\r\n[Profiles]\r\nNum1=Work\r\n";
  WriteBytes(path, text);
  files::testing::SetReadFault([&](const std::wstring& p) { return p == path; });
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString(L"General", L"Updated", L"d"), L"d");  // reads as empty, as the system's do
  // The read's reason, since the write was refused for it.
  ExpectRefused(path, [&] { ini.WriteString(L"General", L"Hints", L"No"); }, L"Sharing violation");
  ExpectRefused(path, [&] { IniFile(path).WriteString(L"General", L"Updated", L"6"); }, L"Sharing violation");
  ExpectRefused(path, [&] { ini.EraseSection(L"Missing"); }, L"Sharing violation");
  ini.DeleteKey(L"General", L"Updated");  // ignored
  EXPECT_EQ(ReadBytes(path), text);

  // The same for real: another program holds the file open without letting anyone read it.
  files::testing::SetReadFault(nullptr);
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  ExpectRefused(path, [&] { IniFile(path).WriteString(L"General", L"Hints", L"No"); }, L"Sharing violation");
  CloseHandle(holder);
  EXPECT_EQ(ReadBytes(path), text);
  IniFile(path).WriteString(L"General", L"Hints", L"No");
  EXPECT_EQ(IniFile(path).ReadString(L"Profiles", L"Num1", L""), L"Work");
}

TEST_F(IniFileTest, ListsSectionsAsTheyStand) {
  const std::wstring path = Path(L"list.ini");
  WriteBytes(path, "[Profiles]\r\nNum0=Work\r\n; old=1\r\nProfileCount=2\r\nnum0=dup\r\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadSection(L"PROFILES"), (std::vector<std::wstring>{L"Num0", L"ProfileCount", L"num0"}));
  EXPECT_EQ(ini.ReadSectionValues(L"profiles"),
            (std::vector<std::wstring>{L"Num0=Work", L"ProfileCount=2", L"num0=Work"}));
  EXPECT_TRUE(ini.SectionExists(L"profiles"));
  ini.EraseSection(L"Profiles");
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_FALSE(ini.SectionExists(L"profiles"));

  // Letters beyond ASCII match regardless of case too.
  ini.WriteString(L"\x00c4rger", L"\x00c9t\x00e9", L"1");
  EXPECT_EQ(ini.ReadString(L"\x00e4RGER", L"\x00e9T\x00c9", L""), L"1");
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndKept) {
  const std::wstring path = Path(L"ro.ini");
  WriteBytes(path, "[General]\r\nUpdated=3\r\n");
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  IniFile ini(path);
  ExpectRefused(path, [&] { ini.WriteString(L"General", L"Updated", L"6"); });
  ExpectRefused(path, [&] { ini.WriteString(L"General", L"Updated", L"3"); });
  ExpectRefused(path, [&] { ini.EraseSection(L"General"); });
  ini.DeleteKey(L"General", L"Updated");  // ignored
  EXPECT_EQ(ReadBytes(path), "[General]\r\nUpdated=3\r\n");
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(IniFileTest, FailedWritesLeaveTheOldFileWhole) {
  const std::wstring path = Path(L"whole.ini");
  std::string big = "[a]\r\n";
  for (int i = 0; i < 2000; ++i) big += "key" + std::to_string(i) + "=value\r\n";
  WriteBytes(path, big);
  IniFile ini(path);
  for (auto fault : {files::testing::Fault::CreateTemporary,  // as a read-only folder does
                     files::testing::Fault::WriteHalf, files::testing::Fault::Replace}) {
    files::testing::SetWriteFault([&](const std::wstring& p) {
      return p == path ? fault : files::testing::Fault::None;
    });
    ExpectRefused(path, [&] { ini.WriteString(L"a", L"key7", L"changed"); });
    ExpectRefused(path, [&] { ini.EraseSection(L"a"); });
    ini.DeleteKey(L"a", L"key7");
    EXPECT_EQ(ini.ReadString(L"a", L"key7", L""), L"value");
  }
  files::testing::SetWriteFault(nullptr);
  ini.WriteString(L"a", L"key7", L"changed");
  EXPECT_EQ(ini.ReadString(L"a", L"key7", L""), L"changed");
}

TEST_F(IniFileTest, AttributesAreKept) {
  const std::wstring path = Path(L"hidden.ini");
  WriteBytes(path, "[a]\r\n");
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  IniFile(path).WriteString(L"a", L"k", L"v");
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(ReadBytes(path), "[a]\r\nk=v\r\n");
}

TEST_F(IniFileTest, RefusesLineBreaksAndCharactersTheFileCannotHold) {
  const std::wstring path = Path(L"text.ini");
  WriteBytes(path, "[a]\r\nk=1\r\n");
  IniFile ini(path);
  ExpectRefused(path, [&] { ini.WriteString(L"a", L"k", L"1\r\n[evil]"); });
  ExpectRefused(path, [&] { ini.WriteString(L"a\n", L"k", L"1"); });
  ExpectRefused(path, [&] { ini.WriteString(L"a", L"k\r", L"1"); });
  if (GetACP() != CP_UTF8) {
    ExpectRefused(path, [&] { ini.WriteString(L"a", L"k", L"\x4E2D\x6587"); });
    try {
      ini.WriteString(L"a", L"k", L"\x4E2D");
    } catch (const Error& e) {
      EXPECT_NE(e.text().find(L"code page"), std::wstring::npos);
    }
  }

  // A file that starts with a UTF-16LE byte-order mark holds any text and stays UTF-16LE.
  const std::wstring wide = Path(L"wide.ini");
  WriteBytes(wide, std::string("\xFF\xFE[\0a\0]\0\r\0\n\0", 12));
  IniFile w(wide);
  w.WriteString(L"A", L"k", L"\x4E2D\x6587");
  EXPECT_EQ(w.ReadString(L"a", L"K", L""), L"\x4E2D\x6587");
  EXPECT_EQ(ReadBytes(wide), std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\x2D\x4E\x87\x65\r\0\n\0", 24));
}

}  // namespace

namespace {

// Gathered edits: seen by the accessor at once, in the file only after Commit, in one write; an
// accessor that ends before Commit leaves the file as it was.
TEST_F(IniFileTest, GatheredEditsReachTheFileInOneWriteOrNotAtAll) {
  const std::wstring path = Path(L"gathered.ini");
  const std::string old = "[a]\r\nkeep=1\r\ngone=2\r\n[b]\r\nx=1\r\n";
  WriteBytes(path, old);
  {
    IniFile ini(path);
    ini.Gather();
    ini.WriteString(L"a", L"keep", L"changed");
    ini.DeleteKey(L"a", L"gone");
    ini.EraseSection(L"b");
    EXPECT_EQ(ini.ReadString(L"a", L"keep", L""), L"changed");
    EXPECT_EQ(ini.ReadString(L"a", L"gone", L"<absent>"), L"<absent>");
    EXPECT_FALSE(ini.SectionExists(L"b"));
    EXPECT_EQ(ReadBytes(path), old) << "written before Commit";
  }
  EXPECT_EQ(ReadBytes(path), old) << "an accessor ended without Commit wrote";

  IniFile ini(path);
  ini.Gather();
  ini.WriteString(L"a", L"keep", L"changed");
  ini.WriteString(L"c", L"new", L"3");
  files::testing::FailOperation(0);
  ini.Commit();
  EXPECT_EQ(files::testing::Operations().size(), 2u) << "one write: the copy and its rename";
  EXPECT_EQ(ReadBytes(path), "[a]\r\nkeep=changed\r\ngone=2\r\n[b]\r\nx=1\r\n[c]\r\nnew=3\r\n");
  // After Commit writes go to the file again, each in its own write.
  ini.WriteString(L"a", L"keep", L"again");
  EXPECT_EQ(IniFile(path).ReadString(L"a", L"keep", L""), L"again");

  // A Commit that fails leaves the file whole and throws as a write does.
  ini.Gather();
  ini.WriteString(L"a", L"keep", L"lost");
  const std::string before = ReadBytes(path);
  files::testing::FailOperation(2);  // the rename
  EXPECT_THROW(ini.Commit(), Error);
  files::testing::FailOperation(0);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ini.ReadString(L"a", L"keep", L""), L"again");
}

// An action reads a file once: its gathered edits start from what its reads since Gather found,
// unless this program wrote the file in between, whose change is then kept.
TEST_F(IniFileTest, GatheredEditsStartFromTheActionsOwnReading) {
  const std::wstring path = Path(L"once.ini");
  WriteBytes(path, "[Profiles]\r\nProfileCount=1\r\nNum1=Work\r\n");
  int reads = 0;
  files::testing::SetReadFault([&](const std::wstring& p) {
    reads += p == path;
    return false;
  });
  {
    IniFile ini(path);
    ini.Gather();
    EXPECT_EQ(ini.ReadString(L"Profiles", L"ProfileCount", L""), L"1");
    ini.WriteString(L"Profiles", L"ProfileCount", L"2");
    ini.WriteString(L"Profiles", L"Num2", L"Home");
    ini.Commit();
  }
  EXPECT_EQ(reads, 1) << "the file was read again for the edits";

  IniFile ini(path);
  ini.Gather();
  EXPECT_EQ(ini.ReadString(L"Profiles", L"Num2", L""), L"Home");
  IniFile(path).WriteString(L"General", L"Hints", L"No");
  ini.WriteString(L"Profiles", L"Num3", L"Travel");
  ini.Commit();
  files::testing::SetReadFault(nullptr);
  EXPECT_EQ(ReadBytes(path),
            "[Profiles]\r\nProfileCount=2\r\nNum1=Work\r\nNum2=Home\r\nNum3=Travel\r\n[General]\r\nHints=No\r\n");
}

}  // namespace
