// Archives on the disk: written through the one replacement of files, read in place, and
// extracted whole or not at all.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/Files.h"
#include "platform/Zip.h"

namespace zip = kestrune::zip;
using namespace kestrune::testfiles;

namespace {

std::string Text(size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i) s += "line " + std::to_string(i) + " of the bookmarks\r\n";
  s.resize(size);
  return s;
}

class ZipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder(L"zip");
    CreateDirectoryW((dir_ + L"profile").c_str(), nullptr);
    CreateDirectoryW((dir_ + L"profile\\Mail").c_str(), nullptr);
    WriteBytes(dir_ + L"profile\\Opera6.ini", "[User Prefs]\r\nHome=x\r\n");
    WriteBytes(dir_ + L"profile\\Mail\\empty.mbs", "");
    WriteBytes(dir_ + L"profile\\K\u00e4se.adr", Text(900 * 1024));
  }
  void TearDown() override {
    kestrune::files::testing::SetWriteFault({});
    RemoveFolder(dir_);
  }

  std::wstring Backup(const std::wstring& name) {
    const std::wstring path = dir_ + name;
    zip::ArchiveFile archive(path);
    archive.writer().AddFolder("Mail/");
    archive.AddFile(dir_ + L"profile\\Opera6.ini", "Opera6.ini");
    archive.AddFile(dir_ + L"profile\\Mail\\empty.mbs", "Mail/empty.mbs");
    archive.AddFile(dir_ + L"profile\\K\u00e4se.adr", "K\xC3\xA4se.adr");
    archive.Finish();
    return path;
  }

  std::wstring dir_;
};

TEST_F(ZipFiles, ABackupExtractsToTheSameFilesWithTheirTimes) {
  const std::wstring path = Backup(L"backup.zip");
  EXPECT_TRUE(kestrune::files::LeftoverCopies(path).empty());
  zip::FileInput in(path);
  const zip::Reader reader(in);
  ASSERT_EQ(reader.entries().size(), 4u);
  // The entry's time is the file's time of last write, in local time, to the two seconds.
  FILETIME written = WriteTimeOf(dir_ + L"profile\\Opera6.ini"), local;
  WORD date, time;
  FileTimeToLocalFileTime(&written, &local);
  FileTimeToDosDateTime(&local, &date, &time);
  EXPECT_EQ(reader.entries()[1].time.date, date);
  EXPECT_EQ(reader.entries()[1].time.time, time);

  zip::ExtractAll(reader, dir_ + L"restored\\deeper");
  for (const wchar_t* name : {L"Opera6.ini", L"Mail\\empty.mbs", L"K\u00e4se.adr"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    EXPECT_EQ(ReadBytes(dir_ + L"restored\\deeper\\" + name), ReadBytes(dir_ + L"profile\\" + name));
  }
  zip::ExtractFile(reader, reader.entries()[1], dir_ + L"one.ini");
  EXPECT_EQ(ReadBytes(dir_ + L"one.ini"), "[User Prefs]\r\nHome=x\r\n");
}

TEST_F(ZipFiles, AFailedOrUnfinishedBackupLeavesTheOldArchive) {
  WriteBytes(dir_ + L"backup.zip", "old");
  {
    zip::ArchiveFile archive(dir_ + L"backup.zip");
    archive.AddFile(dir_ + L"profile\\Opera6.ini", "Opera6.ini");
  }  // never finished
  EXPECT_THROW(
      {
        zip::ArchiveFile archive(dir_ + L"backup.zip");
        archive.AddFile(dir_ + L"profile\\missing.ini", "missing.ini");
      },
      kestrune::Error);
  kestrune::files::testing::SetWriteFault([](const std::wstring&) { return kestrune::files::testing::Fault::WriteHalf; });
  EXPECT_THROW(Backup(L"backup.zip"), kestrune::Error);
  kestrune::files::testing::SetWriteFault({});
  EXPECT_EQ(ReadBytes(dir_ + L"backup.zip"), "old");
  EXPECT_TRUE(kestrune::files::LeftoverCopies(dir_ + L"backup.zip").empty());
}

// Many files at once: small ones read and compressed ahead on other threads, a large one
// streamed, all in the order given; a file that cannot be read fails the whole archive.
TEST_F(ZipFiles, ManyFilesKeepTheirOrderAndAMissingOneFailsTheArchive) {
  std::vector<zip::ArchiveFile::Item> items;
  for (int i = 0; i < 300; ++i) {
    const std::wstring file = dir_ + L"profile\\f" + std::to_wstring(i) + L".txt";
    WriteBytes(file, Text(static_cast<size_t>(i) * 37));
    items.push_back({file, "cache/f" + std::to_string(i) + ".txt"});
    if (i == 150) {
      WriteBytes(dir_ + L"profile\\large.dat", Text(3u << 20));
      items.push_back({dir_ + L"profile\\large.dat", "large.dat"});
    }
  }
  {
    zip::ArchiveFile archive(dir_ + L"many.zip");
    archive.AddFiles(items);
    archive.Finish();
  }
  zip::FileInput in(dir_ + L"many.zip");
  const zip::Reader reader(in);
  ASSERT_EQ(reader.entries().size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].name);
    ASSERT_EQ(reader.entries()[i].name, items[i].name);
    struct Collect final : kestrune::files::ByteSink {
      void Put(const char* data, size_t size) override { bytes.append(data, size); }
      std::string bytes;
    } out;
    reader.Extract(reader.entries()[i], out);
    EXPECT_EQ(out.bytes, ReadBytes(items[i].file));
  }

  items.insert(items.begin() + 200, {dir_ + L"profile\\missing.txt", "missing.txt"});
  EXPECT_THROW(
      {
        zip::ArchiveFile archive(dir_ + L"many.zip");
        archive.AddFiles(items);
        archive.Finish();
      },
      kestrune::Error);
  zip::FileInput again(dir_ + L"many.zip");
  EXPECT_EQ(zip::Reader(again).entries().size(), items.size() - 1);
}

// A damaged last entry, or a cancel, is found before any file takes its place: the folder holds
// what it held, and the folders made for the restore are gone.
TEST_F(ZipFiles, ADamagedOrCancelledRestoreWritesNothing) {
  const std::wstring path = Backup(L"backup.zip");
  std::string bytes = ReadBytes(path);
  const size_t last = bytes.rfind("K\xC3\xA4se.adr", bytes.find("PK\x01\x02"));  // its local header's name
  bytes[last + 9 + 100] ^= 0x10;  // in its deflated data
  WriteBytes(dir_ + L"damaged.zip", bytes);
  CreateDirectoryW((dir_ + L"target").c_str(), nullptr);
  WriteBytes(dir_ + L"target\\Opera6.ini", "mine");

  for (int cancel = 0; cancel < 2; ++cancel) {
    SCOPED_TRACE(cancel ? "cancelled" : "damaged");
    zip::FileInput in(dir_ + (cancel ? L"backup.zip" : L"damaged.zip"));
    const zip::Reader reader(in);
    int calls = 0;
    const zip::Progress progress = [&](uint64_t, uint64_t) { return !cancel || ++calls < 2; };
    EXPECT_THROW(zip::ExtractAll(reader, dir_ + L"target", progress), kestrune::Error);
    EXPECT_EQ(ReadBytes(dir_ + L"target\\Opera6.ini"), "mine");
    EXPECT_EQ(FilesIn(dir_ + L"target\\"), 1u);
    EXPECT_EQ(GetFileAttributesW((dir_ + L"target\\Mail").c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_THROW(zip::FileInput(dir_ + L"nothing.zip"), kestrune::Error);
}

// More files than a restore holds open at once: the whole archive is checked before the first
// file is written, and a restore stopped later takes back what its batches wrote.
TEST_F(ZipFiles, ALargeRestoreIsCheckedWholeBeforeAnyFileIsWritten) {
  std::vector<zip::ArchiveFile::Item> items;
  for (int i = 0; i < 300; ++i) {
    const std::wstring file = dir_ + L"profile\\g" + std::to_wstring(i) + L".txt";
    WriteBytes(file, Text(200 + static_cast<size_t>(i) * 37));
    items.push_back({file, "d" + std::to_string(i % 3) + "/g" + std::to_string(i) + ".txt"});
  }
  {
    zip::ArchiveFile archive(dir_ + L"large.zip");
    archive.AddFiles(items);
    archive.Finish();
  }
  std::string bytes = ReadBytes(dir_ + L"large.zip");
  const size_t last = bytes.rfind(items.back().name, bytes.find("PK\x01\x02"));
  bytes[last + items.back().name.size() + 10] ^= 0x08;
  WriteBytes(dir_ + L"damaged.zip", bytes);

  zip::FileInput damaged(dir_ + L"damaged.zip");
  EXPECT_THROW(zip::ExtractAll(zip::Reader(damaged), dir_ + L"target"), kestrune::Error);
  EXPECT_EQ(GetFileAttributesW((dir_ + L"target").c_str()), INVALID_FILE_ATTRIBUTES);

  zip::FileInput whole(dir_ + L"large.zip");
  uint64_t lastDone = 0, lastTotal = 0;
  zip::ExtractAll(zip::Reader(whole), dir_ + L"target", [&](uint64_t done, uint64_t total) {
    lastDone = done, lastTotal = total;
    return true;
  });
  EXPECT_EQ(lastDone, lastTotal);
  for (const auto& item : items) {
    std::wstring path = dir_ + L"target\\" + std::wstring(item.name.begin(), item.name.end());
    for (auto& c : path) c = c == L'/' ? L'\\' : c;
    ASSERT_EQ(ReadBytes(path), ReadBytes(item.file)) << item.name;
  }

  // Cancelled in its last batch, after the first batch's files took their places: those go again,
  // with the folders made for them; a file that was there before stays.
  CreateDirectoryW((dir_ + L"again").c_str(), nullptr);
  WriteBytes(dir_ + L"again\\keep.txt", "mine");
  zip::FileInput once(dir_ + L"large.zip");
  EXPECT_THROW(zip::ExtractAll(zip::Reader(once), dir_ + L"again",
                               [&](uint64_t done, uint64_t total) { return done < total * 19 / 20; }),
               kestrune::Error);
  EXPECT_EQ(FilesIn(dir_ + L"again\\"), 1u);
  EXPECT_EQ(ReadBytes(dir_ + L"again\\keep.txt"), "mine");
  for (const wchar_t* made : {L"again\\d0", L"again\\d1", L"again\\d2"})
    EXPECT_EQ(GetFileAttributesW((dir_ + made).c_str()), INVALID_FILE_ATTRIBUTES) << made;
}

}  // namespace
