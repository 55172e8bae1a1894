// Text copy, byte copy and the extended button list on real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "TestFiles.h"
#include "platform/Copy.h"
#include "platform/Error.h"
#include "platform/Files.h"

using kestrune::Error;
using namespace kestrune::files;
using namespace kestrune::testfiles;

namespace {

// N counts the literal's own closing NUL, so N - 1 keeps the zero bytes inside it and drops that
// one: "a\0b" has N = 4 and gives 3 bytes.
template <size_t N>
std::string Bytes(const char (&text)[N]) { return std::string(text, N - 1); }

// Works for ASCII alone, since the high byte of each unit is a fixed zero. "a" becomes FF FE 61
// 00.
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
  void TearDown() override {
    kestrune::files::testing::SetWriteFault(nullptr);
    kestrune::files::testing::FailOperation(0);
    RemoveFolder(dir_);
  }
  std::wstring P(const wchar_t* name) const { return dir_ + name; }

  // Catches Error alone, so an exception of another type still fails the test. A call that throws
  // nothing gives a marker text, which cannot be mistaken for an error with an empty text.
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
  // The old content is 49 bytes and the copy 26, so a target that is not cut to its new length
  // would show the old tail.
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
  // The CR is the last byte of the first MiB and the LF the first byte of the second. Both
  // together are one line end, although no single read sees the pair.
  file[(1u << 20) - 1] = '\r';
  file[1u << 20] = '\n';
  WriteBytes(P(L"big.adr"), file);
  TextCopy(P(L"big.adr"), P(L"copy.adr"));
  std::string expected;
  for (size_t i = 0; i < file.size(); ++i) {
    // On a CR LF pair the index moves to the LF, so the next test adds one line end for both
    // bytes.
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    if (file[i] == '\r' || file[i] == '\n') expected += "\r\n";
    else expected += file[i];
  }
  if (expected.size() < 2 || expected.compare(expected.size() - 2, 2, "\r\n") != 0) expected += "\r\n";
  // Compared outside EXPECT_EQ, which would print both texts of some 3 MiB on a failure.
  EXPECT_TRUE(ReadBytes(P(L"copy.adr")) == expected) << "the copy differs";
}

TEST_F(CopyTest, ByteCopyKeepsEveryByte) {
  // Every byte here that a text copy treats specially has to pass unchanged. The 70010 bytes of
  // source also go over a longer target of 200000, which has to shrink.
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
      // The number is checked before the target is opened for writing, so a bad count leaves the
      // old target whole.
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
  EXPECT_EQ(ErrorOf([&] { TextCopy(P(L"src.txt"), P(L"locked.txt")); }),
            L"Unable to write to " + P(L"locked.txt") + L": Sharing violation");
  CloseHandle(lock);
  // A missing folder, a missing source: the system's reason follows.
  EXPECT_EQ(ErrorOf([&] { TextCopy(P(L"src.txt"), P(L"no\\such.txt")); }), L"Unable to write to " + P(L"no\\such.txt") + L": Path not found");
  EXPECT_EQ(ErrorOf([&] { TextCopy(P(L"none.txt"), P(L"t.txt")); }), L"Cannot open file " + P(L"none.txt") + L": File not found");
  EXPECT_FALSE(GetFileAttributesW(P(L"t.txt").c_str()) != INVALID_FILE_ATTRIBUTES) << "a target made for a missing source";
}

// Each copy with what it makes of one source, for the cases that every copy must pass alike.
struct Kind {
  const char* what;
  std::function<void(const std::wstring& from, const std::wstring& to)> copy;
  std::string source, copied;
};
const Kind kKinds[] = {
    {"text copy", [](const std::wstring& f, const std::wstring& t) { TextCopy(f, t); }, "2\nx", "2\r\nx\r\n"},
    {"byte copy", [](const std::wstring& f, const std::wstring& t) { ByteCopy(f, t); }, "2\nx", "2\nx"},
    {"button list", [](const std::wstring& f, const std::wstring& t) { ExtendButtonList(f, t, L"e"); }, "2\nx",
     "3\r\nx\r\ne\r\n"},
};

// The copies are written as every other file is: the replaced file keeps its attributes, a copy
// that an earlier write left beside it goes, and a file another program holds open sharing
// writes is written in place, while one held without sharing writes is refused untouched.
TEST_F(CopyTest, CopiesReplaceAFileAsEveryWriteDoes) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    // A target of its own: leftovers are looked for once per file and run.
    const std::wstring src = P(L"src.dat"), to = P(L"to-") + std::to_wstring(&k - kKinds) + L".dat";
    WriteBytes(src, k.source);
    WriteBytes(to, "old");
    SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_HIDDEN);
    const std::wstring leftover = to + L"~kst0badc0de.tmp";
    WriteBytes(leftover, "an interrupted write");
    k.copy(src, to);
    EXPECT_EQ(ReadBytes(to), k.copied);
    EXPECT_EQ(GetFileAttributesW(to.c_str()) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(LeftoverCopies(to).empty());

    for (const DWORD share : {static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE), static_cast<DWORD>(FILE_SHARE_READ)}) {
      SCOPED_TRACE(share);
      WriteBytes(to, "old");
      HANDLE holder = CreateFileW(to.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
      const std::wstring error = ErrorOf([&] { k.copy(src, to); });
      std::string seen(64, '\0');
      DWORD got = 0;
      ReadFile(holder, &seen[0], static_cast<DWORD>(seen.size()), &got, nullptr);
      seen.resize(got);
      CloseHandle(holder);
      if (share & FILE_SHARE_WRITE) {
        EXPECT_EQ(error, L"<no error>");
        EXPECT_EQ(seen, k.copied) << "the holder reads the copy";
      } else {
        EXPECT_EQ(error, L"Unable to write to " + to + L": Sharing violation");
        EXPECT_EQ(seen, "old");
      }
      EXPECT_TRUE(LeftoverCopies(to).empty());
    }
    SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A copy that fails at any step, or stops before it is finished, leaves the target as it was
// and no temporary copy beside it, and says why. Its write is one file operation however many
// blocks it takes, and its rename another, as for every write.
TEST_F(CopyTest, AFailingCopyLeavesTheTargetAsItWasAndNothingBeside) {
  namespace t = kestrune::files::testing;
  std::string large;
  while (large.size() < (1u << 20)) large += "1\r\n" + std::string(300, 'y');
  struct Fault {
    const char* what;
    t::Fault fault;
    unsigned long long operation;  // the one to fail, 0 for none
    const wchar_t* reason;
  };
  const Fault faults[] = {
      {"no temporary copy", t::Fault::CreateTemporary, 0, L"Access denied"},
      {"the disk full half-way", t::Fault::WriteHalf, 0, L"Disk full"},
      {"the rename refused", t::Fault::Replace, 0, nullptr},
      {"the write failing as an operation", t::Fault::None, 1, L"Disk full"},
      {"the rename failing as an operation", t::Fault::None, 2, nullptr},
  };
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    const std::wstring src = P(L"src.dat"), to = P(L"to.dat");
    WriteBytes(src, large);
    WriteBytes(to, "old");
    t::FailOperation(0);
    k.copy(src, to);
    EXPECT_EQ(t::Operations(), (std::vector<std::wstring>{to, to})) << "the copy's write, then its rename";
    for (const Fault& f : faults) {
      SCOPED_TRACE(f.what);
      WriteBytes(to, "old");
      t::SetWriteFault([&](const std::wstring&) { return f.fault; });
      t::FailOperation(f.operation);
      const std::wstring error = ErrorOf([&] { k.copy(src, to); });
      t::SetWriteFault(nullptr);
      t::FailOperation(0);
      const std::wstring reason = f.reason ? std::wstring(f.reason) : kestrune::SystemText(ERROR_WRITE_FAULT);
      EXPECT_EQ(error, L"Unable to write to " + to + L": " + reason);
      EXPECT_EQ(ReadBytes(to), "old");
      EXPECT_EQ(FilesIn(dir_), 2u) << "a temporary copy was left beside";
    }
  }
  // Stopped before it is finished, as when the source cannot be read to its end.
  WriteBytes(P(L"to.dat"), "old");
  {
    Replacement replacement(P(L"to.dat"));
    replacement.Write(large);
    EXPECT_EQ(FilesIn(dir_), 3u) << "the copy is written beside the target";
  }
  EXPECT_EQ(ReadBytes(P(L"to.dat")), "old");
  EXPECT_EQ(FilesIn(dir_), 2u);
}

}  // namespace
