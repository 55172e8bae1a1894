// Text copy, byte copy and the extended button list on real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "TestFiles.h"
#include "platform/Copy.h"
#include "platform/Error.h"

using kestrune::Error;
using namespace kestrune::files;
using namespace kestrune::testfiles;

namespace {

template <size_t N>
std::string Bytes(const char (&text)[N]) { return std::string(text, N - 1); }

std::string Utf16(const std::string& ascii) {
  std::string out("\xFF\xFE", 2);
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempFolder(L"copy"); }
  void TearDown() override { RemoveFolder(dir_); }
  std::wstring P(const wchar_t* name) const { return dir_ + name; }

  template <class F>
  std::wstring ErrorOf(F call) {
    try {
      call();
    } catch (const Error& e) {
      return e.text();
    }
    return L"<no error>";
  }

  std::wstring dir_;
};

TEST_F(CopyTest, TextCopyEndsEveryLineWithCrLfAndReplacesTheTarget) {
  WriteBytes(P(L"a.txt"), Bytes("one\ntwo\rthree\r\nfour\0five"));
  WriteBytes(P(L"b.txt"), "old content that is longer than the new one\r\n\r\n\r\n");
  TextCopy(P(L"a.txt"), P(L"b.txt"));
  // From a NUL on the bytes are copied as they are: nothing after it is lost.
  EXPECT_EQ(ReadBytes(P(L"b.txt")), Bytes("one\r\ntwo\r\nthree\r\nfour\0five"));
  // UTF-16LE text is read in 16-bit units: its zero bytes do not end it.
  WriteBytes(P(L"u.txt"), Utf16("one\ntwo"));
  TextCopy(P(L"u.txt"), P(L"b.txt"));
  EXPECT_EQ(ReadBytes(P(L"b.txt")), Utf16("one\r\ntwo\r\n"));
  // An empty source gives an empty target.
  WriteBytes(P(L"e.txt"), "");
  TextCopy(P(L"e.txt"), P(L"b.txt"));
  EXPECT_EQ(ReadBytes(P(L"b.txt")), "");
}

TEST_F(CopyTest, TextCopyOfALargeFileKeepsLinesAcrossItsReads) {
  // Line ends right at the 1 MiB boundaries of the reads, a CR on one side and its LF on the other.
  std::string file;
  while (file.size() < (3u << 20)) {
    file += std::string(1000, 'x');
    file += (file.size() % 3 == 0) ? "\r\n" : "\n";
  }
  file[(1u << 20) - 1] = '\r';
  file[1u << 20] = '\n';
  WriteBytes(P(L"big.adr"), file);
  TextCopy(P(L"big.adr"), P(L"copy.adr"));
  std::string expected;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    if (file[i] == '\r' || file[i] == '\n') expected += "\r\n";
    else expected += file[i];
  }
  if (expected.size() < 2 || expected.compare(expected.size() - 2, 2, "\r\n") != 0) expected += "\r\n";
  EXPECT_TRUE(ReadBytes(P(L"copy.adr")) == expected) << "the copy differs";
}

TEST_F(CopyTest, ByteCopyKeepsEveryByte) {
  std::string file = Bytes("a\0b\rc\nd\r\n\xFF");
  file += std::string(70000, '\0');
  WriteBytes(P(L"w.win"), file);
  WriteBytes(P(L"t.win"), std::string(200000, 'z'));
  ByteCopy(P(L"w.win"), P(L"t.win"));
  EXPECT_EQ(ReadBytes(P(L"t.win")), file);
}

TEST_F(CopyTest, ButtonListCountsTheNewEntry) {
  struct Case {
    const char* what;
    std::string list;
    std::string copy;  // "" when the conversion error is expected
  };
  const Case cases[] = {
      {"four entries", "4\r\nC:\\a.ini\r\nC:\\b.ini\r\nC:\\c.ini\r\nC:\\d.ini\r\n",
       "5\r\nC:\\a.ini\r\nC:\\b.ini\r\nC:\\c.ini\r\nC:\\d.ini\r\nC:\\B\\Work_buttons.ini\r\n"},
      {"no line end at the last line", "1\nC:\\a.ini", "2\r\nC:\\a.ini\r\nC:\\B\\Work_buttons.ini\r\n"},
      {"count alone", "0", "1\r\nC:\\B\\Work_buttons.ini\r\n"},
      {"empty list", "", ""},
      {"first line not a number", "four\r\nC:\\a.ini\r\n", ""},
      {"first line with a blank", "4 \r\n", ""},
      {"a UTF-16LE list keeps its encoding", Utf16("9\nC:\\a.ini\n"), Utf16("10\r\nC:\\a.ini\r\nC:\\B\\Work_buttons.ini\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(P(L"button.dat"), c.list);
    WriteBytes(P(L"copy.dat"), "untouched");
    const std::wstring error = ErrorOf([&] { ExtendButtonList(P(L"button.dat"), P(L"copy.dat"), L"C:\\B\\Work_buttons.ini"); });
    if (c.copy.empty()) {
      EXPECT_NE(error.find(L"is not a valid integer value"), std::wstring::npos);
      EXPECT_EQ(ReadBytes(P(L"copy.dat")), "untouched");
    } else {
      EXPECT_EQ(error, L"<no error>");
      EXPECT_EQ(ReadBytes(P(L"copy.dat")), c.copy);
    }
    EXPECT_EQ(ReadBytes(P(L"button.dat")), c.list) << "the source changed";
  }
}

TEST_F(CopyTest, TargetsThatCannotBeWrittenAreRefused) {
  WriteBytes(P(L"src.txt"), "x\r\n2\r\n");
  WriteBytes(P(L"ro.txt"), "read-only");
  SetFileAttributesW(P(L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  struct Case {
    const char* what;
    std::function<void()> copy;
  };
  const Case cases[] = {
      {"text copy", [&] { TextCopy(P(L"src.txt"), P(L"ro.txt")); }},
      {"byte copy", [&] { ByteCopy(P(L"src.txt"), P(L"ro.txt")); }},
      {"button list", [&] { WriteBytes(P(L"n.dat"), "1\r\n"); ExtendButtonList(P(L"n.dat"), P(L"ro.txt"), L"e"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf(c.copy), L"Unable to write to " + P(L"ro.txt"));
    EXPECT_EQ(ReadBytes(P(L"ro.txt")), "read-only");
  }
  // A target another program holds open without sharing.
  HANDLE lock = CreateFileW(P(L"locked.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ErrorOf([&] { TextCopy(P(L"src.txt"), P(L"locked.txt")); }), L"Unable to write to " + P(L"locked.txt") + L": Access denied");
  CloseHandle(lock);
  // A missing folder, a missing source: the system's reason follows.
  EXPECT_EQ(ErrorOf([&] { TextCopy(P(L"src.txt"), P(L"no\\such.txt")); }), L"Unable to write to " + P(L"no\\such.txt") + L": Path not found");
  EXPECT_EQ(ErrorOf([&] { TextCopy(P(L"none.txt"), P(L"t.txt")); }), L"Cannot open file " + P(L"none.txt") + L": File not found");
  EXPECT_FALSE(GetFileAttributesW(P(L"t.txt").c_str()) != INVALID_FILE_ATTRIBUTES) << "a target made for a missing source";
}

}  // namespace
