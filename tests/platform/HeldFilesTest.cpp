// Replaces, moves and deletions of a file that another program holds for a moment: each tries
// again while the holder keeps it, goes through once it lets go, and gives up after about three
// seconds. The waits are counted, not slept; the holder lets go during one of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "TestFiles.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Retry.h"

using kestrune::Error;
using namespace kestrune::files;
using namespace kestrune::testfiles;

namespace {

class HeldFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder(L"held files");
    kestrune::clock::testing::SetPause([this](unsigned long ms) {
      waits_.push_back(ms);
      if (waits_.size() == letGoAt_) LetGo();
    });
  }
  void TearDown() override {
    kestrune::clock::testing::SetPause(nullptr);
    kestrune::files::testing::FailOperation(0);
    LetGo();
    RemoveFolder(dir_);
  }
  // Opens `path` as a scanner does, reading and letting others read and write but not rename or
  // delete it, until the `at`-th wait (0: for good).
  void Hold(const std::wstring& path, size_t at) {
    holder_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder_, INVALID_HANDLE_VALUE);
    letGoAt_ = at;
    waits_.clear();
  }
  void LetGo() {
    if (holder_ != INVALID_HANDLE_VALUE) CloseHandle(holder_);
    holder_ = INVALID_HANDLE_VALUE;
  }
  std::vector<unsigned long> FirstWaits(size_t n) const {
    const std::vector<unsigned long> all = RetryWaits();
    return {all.begin(), all.begin() + static_cast<long>(n)};
  }

  std::wstring dir_;
  HANDLE holder_ = INVALID_HANDLE_VALUE;
  size_t letGoAt_ = 0;
  std::vector<unsigned long> waits_;
};

TEST_F(HeldFiles, EachOperationGoesThroughOnceTheHolderLetsGo) {
  struct Case {
    const char* what;
    std::function<bool(const std::wstring& file, const std::wstring& other)> run;
    bool fileStays, otherThere;
  };
  const Case cases[] = {
      {"a move to a new name", [](const std::wstring& f, const std::wstring& o) { return MoveToNewName(f, o); }, false, true},
      {"a move replacing a file", [](const std::wstring& f, const std::wstring& o) {
         WriteBytes(o, "old");
         return MoveReplacing(f, o);
       }, false, true},
      {"a deletion", [](const std::wstring& f, const std::wstring&) { return DeleteHeld(f); }, false, false},
      {"a replacement", [](const std::wstring& f, const std::wstring&) {
         ReplaceAtomically(f, "new");
         return true;
       }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring file = dir_ + L"Opera6.ini", other = dir_ + L"Other.ini";
    WriteBytes(file, "mine");
    Hold(file, 3);
    EXPECT_TRUE(c.run(file, other));
    EXPECT_EQ(waits_, FirstWaits(3));
    EXPECT_EQ(GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES, c.fileStays);
    EXPECT_EQ(GetFileAttributesW(other.c_str()) != INVALID_FILE_ATTRIBUTES, c.otherThere);
    if (c.otherThere) {
      EXPECT_EQ(ReadBytes(other), "mine");
    }
    if (c.fileStays) {
      EXPECT_EQ(ReadBytes(file), "new");
    }
    EXPECT_TRUE(LeftoverCopies(file).empty());
    DeleteFileW(file.c_str());
    DeleteFileW(other.c_str());
  }
}

TEST_F(HeldFiles, HeldForGoodEveryWaitIsUsedAndTheReasonGiven) {
  const std::wstring file = dir_ + L"Opera6.ini", other = dir_ + L"Other.ini";
  WriteBytes(file, "mine");
  Hold(file, 0);
  EXPECT_FALSE(MoveToNewName(file, other));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(waits_, RetryWaits());
  // A replacement then writes the file in place, which the holder lets others do.
  waits_.clear();
  ReplaceAtomically(file, "new");
  EXPECT_EQ(waits_, RetryWaits());
  EXPECT_EQ(ReadBytes(file), "new");

  // A holder that lets nobody write: refused with the system's reason once the waits are used.
  LetGo();
  holder_ = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  waits_.clear();
  try {
    ReplaceAtomically(file, "never");
    ADD_FAILURE() << "replaced";
  } catch (const Error& e) {
    EXPECT_EQ(e.text(), L"Unable to write to " + file + L": Sharing violation");
  }
  EXPECT_EQ(waits_, RetryWaits());
  EXPECT_EQ(ReadBytes(file), "new");
}

TEST_F(HeldFiles, WhatIsNotARefusalThatPassesIsNotTriedAgain) {
  const std::wstring file = dir_ + L"Opera6.ini", other = dir_ + L"Other.ini";
  WriteBytes(file, "mine");
  WriteBytes(other, "theirs");
  // A name that is taken.
  EXPECT_FALSE(MoveToNewName(file, other));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadBytes(other), "theirs");
  // A simulated failure stands for one that lasts.
  kestrune::files::testing::FailOperation(1);
  EXPECT_FALSE(MoveToNewName(file, dir_ + L"New.ini"));
  kestrune::files::testing::FailOperation(1);
  EXPECT_FALSE(MoveReplacing(file, other));
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(ReadBytes(file), "mine");
}

}  // namespace
