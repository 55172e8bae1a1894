// The backup archives: round trips through the writer and the reader, the judgement of entry
// names, damaged and hostile archives, and Python's zipfile and unzip as second opinions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/Zip.h"

namespace zip = kestrune::zip;

namespace {

// Builds archives in memory, reads them back, and changes single bytes of good ones to see the
// reader refuse them. Collect is the sink in both directions, so an archive and an extracted entry
// are both plain strings that the tests can compare. Write turns File records into an archive,
// partly through the stream that Pieces hands out. Find and Extract look into an opened archive,
// and Local and Central find the header in which a test then damages a field. The last two tests
// save archives to a scratch folder and run python3 and unzip on them.
class Collect final : public kestrune::files::ByteSink {
 public:
  void Put(const char* data, size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

// A stream handed out in pieces of a fixed size, so that blocks end anywhere.
class Pieces final : public kestrune::files::ChunkSource {
 public:
  // The piece size must not be zero, or Next would return an empty view while bytes are still
  // left.
  Pieces(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::string_view Next() override {
    // Asking substr for a start equal to the size is allowed and gives an empty view, which is
    // what follows the last byte. Ten bytes in pieces of four come out as 4, 4, 2 and then 0. The
    // view points into bytes_, so it holds only while this object lives.
    const std::string_view out = std::string_view(bytes_).substr(std::min(at_, bytes_.size()), piece_);
    at_ += out.size();
    return out;
  }

 private:
  std::string bytes_;
  size_t piece_, at_ = 0;
};

// The keys repeat every 97 lines while the line numbers go on, so the text deflates well without
// being one long run. The loop overshoots and resize cuts to the exact size, so the last line may
// end in the middle.
std::string Text(size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i) s += "Key" + std::to_string(i % 97) + "=value of line " + std::to_string(i) + "\r\n";
  s.resize(size);
  return s;
}

// The standard fixes the output of mt19937 for a given seed, so the bytes are the same on each
// platform and run. Each character is the low byte of one 32-bit number.
std::string Random(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

struct File {
  std::string name, bytes;
};

// The tree of a small profile: an empty file, a non-ASCII name, a text larger than the writer's
// block (deflated, streamed in odd pieces), random bytes (stored: deflate does not shrink them).
std::vector<File> Tree() {
  // A hex escape swallows every hex digit after it, so the non-ASCII name is split before its "e".
  // In one literal, \x9F and the e would be read as a single escape that is too large for a char.
  return {{"Opera6.ini", Text(3000)},
          {"Mail/empty.mbs", ""},
          {"Lesezeichen/Gr\xC3\xBC\xC3\x9F" "e \xD0\x9C\xD0\xB8\xD1\x80.adr", "K\xC3\xA4se"},
          {"cache4/big.txt", Text(700 * 1024 + 13)},
          {"cache4/noise.bin", Random(300 * 1024 + 7, 1)},
          {"small-noise.bin", Random(100, 2)}};
}

// The folder entry comes before the files, so a reader lists one entry more than there are files,
// and the folder is entry 0. The seconds are even because DOS times count in steps of two.
std::string Write(const std::vector<File>& files, int level = 6) {
  Collect out;
  zip::Writer w(out, level);
  w.AddFolder("Mail/", zip::ToDosTime(2024, 2, 29, 23, 59, 58));
  for (size_t i = 0; i < files.size(); ++i) {
    // The place in the list decides which Add is used: even places are streamed, odd ones are
    // passed whole. In Tree, Opera6.ini at 0 is streamed and Mail/empty.mbs at 1 is not.
    // Reordering the list changes what is covered.
    if (i % 2) {
      w.Add(files[i].name, files[i].bytes, zip::ToDosTime(2003, 4, 5, 6, 7, 8));
    } else {
      // 4093 is odd, so the ends of the pieces drift against a block whose size is a power of two.
      Pieces source(files[i].bytes, 4093);
      w.Add(files[i].name, source, zip::ToDosTime(2003, 4, 5, 6, 7, 8));
    }
  }
  // The string is a complete archive only after this call. The end record comes last, and without
  // it the reader refuses the archive.
  w.Finish();
  return out.bytes;
}

std::string Extract(const zip::Reader& r, const zip::Entry& e) {
  Collect out;
  r.Extract(e, out);
  return out.bytes;
}

// Compares the name as archived, with forward slashes, so a folder is found only with its trailing
// slash, as in "Mail/". The pointer leads into the reader's own list and must not outlive the
// reader. It is null when the name is absent.
const zip::Entry* Find(const zip::Reader& r, const std::string& name) {
  for (const auto& e : r.entries())
    if (e.name == name) return &e;
  return nullptr;
}

// Reads little-endian, highest byte first: 50 4B 03 04 gives 0x04034b50. The cast to unsigned char
// matters, since a negative char would fill the upper bits with ones. Four bytes must exist from
// the offset on.
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
// Overwrites four bytes in place and never changes the length, so offsets found earlier stay
// valid.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
// Offsets of the local and the central header of an entry.
size_t Header(const std::string& archive, const std::string& name, uint32_t signature) {
  // A name follows the fixed part of its header, which is 30 bytes in a local header and 46 in a
  // central one.
  const size_t nameAt = signature == 0x04034b50 ? 30 : 46;
  // The first match wins, and only as many bytes as the given name has are compared. A search for
  // "a" would thus also stop at an earlier "a.txt", so test names must not be the beginning of an
  // earlier entry's name. The bound keeps both reads inside the archive.
  for (size_t i = 0; i + nameAt + name.size() <= archive.size(); ++i)
    if (Get32(archive, i) == signature && archive.compare(i + nameAt, name.size(), name) == 0) return i;
  // Records the failure without ending the test; the caller goes on with offset 0.
  ADD_FAILURE() << "no header of " << name;
  return 0;
}
size_t Local(const std::string& a, const std::string& name) { return Header(a, name, 0x04034b50); }
size_t Central(const std::string& a, const std::string& name) { return Header(a, name, 0x02014b50); }

TEST(Zip, RoundTripKeepsNamesBytesTimesAndChoosesStoreOrDeflate) {
  const auto files = Tree();
  const std::string archive = Write(files);
  zip::BytesInput in(archive);
  const zip::Reader r(in);
  ASSERT_EQ(r.entries().size(), files.size() + 1);
  EXPECT_TRUE(r.entries()[0].folder);
  EXPECT_EQ(r.entries()[0].path, L"Mail");
  // Only the date word is compared, so the expected stamp may carry another time of day.
  EXPECT_EQ(r.entries()[0].time.date, zip::ToDosTime(2024, 2, 29, 0, 0, 0).date);
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const zip::Entry* e = Find(r, f.name);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->folder);
    EXPECT_EQ(e->size, f.bytes.size());
    EXPECT_EQ(e->crc, zip::Crc32(0, f.bytes));
    EXPECT_EQ(e->time.time, zip::ToDosTime(2003, 4, 5, 6, 7, 8).time);
    EXPECT_EQ(Extract(r, *e), f.bytes);
    // Random bytes and a few bytes do not shrink.
    const bool noise = f.name.find("noise") != std::string::npos || f.bytes.size() < 16;
    // Method 0 is stored and 8 is deflated. In Tree only Opera6.ini and big.txt must come out as
    // 8; the empty file and the five bytes of the .adr file fall under the limit of 16.
    EXPECT_EQ(e->method, noise ? 0 : 8);
    if (!noise) {
      EXPECT_LT(e->compressedSize, e->size / 3);
    }
  }
  // The name keeps the archived UTF-8 and slashes, while the path is the decoded wide form with
  // backslashes.
  EXPECT_EQ(Find(r, "Lesezeichen/Gr\xC3\xBC\xC3\x9F" "e \xD0\x9C\xD0\xB8\xD1\x80.adr")->path,
            L"Lesezeichen\\Gr\u00fc\u00dfe \u041c\u0438\u0440.adr");
  // The language-encoding flag on every local and central header.
  for (const auto& f : files) {
    // The flag is bit 11 of a little-endian word, so it is bit 3, mask 0x08, of the word's second
    // byte. The word starts at 6 in a local header and at 8 in a central one, hence 7 and 9.
    EXPECT_TRUE(archive[Local(archive, f.name) + 7] & 0x08) << f.name;
    EXPECT_TRUE(archive[Central(archive, f.name) + 9] & 0x08) << f.name;
  }
}

TEST(Zip, LevelsAndEmptyArchive) {
  const auto files = Tree();
  const std::string fast = Write(files, 1), best = Write(files, 9), none = Write(files, 0);
  // Level 0 must come out strictly larger, because the two texts shrink at level 1. Levels 1 and 9
  // may tie.
  EXPECT_GT(none.size(), fast.size());
  EXPECT_GE(fast.size(), best.size());
  for (const std::string* a : {&fast, &best, &none}) {
    zip::BytesInput in(*a);
    const zip::Reader r(in);
    for (const auto& f : files) EXPECT_EQ(Extract(r, *Find(r, f.name)), f.bytes);
  }
  // Finish without a single entry must still give an archive that opens, with an empty list.
  Collect out;
  zip::Writer w(out);
  w.Finish();
  zip::BytesInput in(out.bytes);
  EXPECT_TRUE(zip::Reader(in).entries().empty());
}

TEST(Zip, WriterRefusesNamesTheReaderWouldRefuse) {
  Collect out;
  zip::Writer w(out);
  for (const char* name : {"", "../x", "/x", "a\\b", "C:x", "con.txt", "a/", "a/./b"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(w.Add(name, "x"), kestrune::Error);
  }
  EXPECT_THROW(w.AddFolder("a"), kestrune::Error);
  // A refusal has to come before the first byte is written, since a sink only takes bytes and a
  // header once put there cannot be taken back.
  EXPECT_EQ(out.bytes, "");
  // Names that would land on one file.
  w.Add("Mail/x.txt", "x");
  const size_t written = out.bytes.size();
  // Letter case does not tell two names apart. The next lines use a folder's name for a file, a
  // file as a folder, and a folder entry with the name of a file.
  EXPECT_THROW(w.Add("MAIL/X.TXT", "y"), kestrune::Error);
  EXPECT_THROW(w.Add("Mail", "y"), kestrune::Error);
  EXPECT_THROW(w.Add("Mail/x.txt/y", "y"), kestrune::Error);
  EXPECT_THROW(w.AddFolder("mail/x.txt/"), kestrune::Error);
  EXPECT_EQ(out.bytes.size(), written);
  // A folder that so far exists only through a file inside it may still get an entry of its own,
  // but just once.
  w.AddFolder("Mail/");
  EXPECT_THROW(w.AddFolder("Mail/"), kestrune::Error);
}

TEST(Zip, ProgressCountsEveryByteAndCanCancel) {
  const std::string big = Text(600 * 1024);
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  Collect out;
  zip::Writer w(out);
  w.SetProgress(big.size() + 5, [&](uint64_t done, uint64_t total) {
    calls.emplace_back(done, total);
    return true;
  });
  Pieces stream(big, 100000);
  w.Add("a.txt", stream);
  w.Add("b.txt", "12345");
  ASSERT_GE(calls.size(), 3u);
  // The total covers both entries: 614400 bytes streamed and 5 passed whole, so the last call must
  // report 614405 of 614405.
  EXPECT_EQ(calls.back(), std::make_pair(uint64_t(big.size() + 5), uint64_t(big.size() + 5)));
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].first, calls[i - 1].first);

  Collect cancelled;
  zip::Writer c(cancelled);
  int asked = 0;
  // The first call gives 1 < 2 and goes on; the second gives 2 < 2 and cancels. The count must
  // then stay at 2, so progress is not asked again after a refusal.
  c.SetProgress(big.size(), [&](uint64_t, uint64_t) { return ++asked < 2; });
  Pieces again(big, 100000);
  EXPECT_THROW(c.Add("a.txt", again), zip::Cancelled);
  EXPECT_EQ(asked, 2);
}

// The judgement of every name an archive may carry.
TEST(Zip, SafeEntryPath) {
  // No path means that the name is refused. One trailing slash marks a folder and is dropped, two
  // are refused. Device names count with an extension too, and in any part of the path. Parts that
  // end in a dot or a space are refused because Windows drops those characters, so two spellings
  // would reach one file.
  const struct {
    const char* name;
    std::optional<std::wstring> path;
  } cases[] = {
      {"Opera6.ini", L"Opera6.ini"},
      {"Mail/Inbox/1.mbs", L"Mail\\Inbox\\1.mbs"},
      {"Mail\\Inbox\\1.mbs", L"Mail\\Inbox\\1.mbs"},  // backslashes are separators
      {"Mail/", L"Mail"},                             // a folder
      {"a.b.c", L"a.b.c"},
      {".hidden", L".hidden"},
      {"a..b", L"a..b"},
      {"Gr\xC3\xBC\xC3\x9F" "e", L"Gr\u00fc\u00dfe"},
      {"\xF0\x9F\x98\x80.txt", L"\U0001F600.txt"},
      {"console.txt", L"console.txt"},  // only the device itself is refused
      {"COM10", L"COM10"},
      {"LPT", L"LPT"},
      {"nullify/x", L"nullify\\x"},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"..", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/..", std::nullopt},
      {"..\\x", std::nullopt},
      {"a\\..\\..\\x", std::nullopt},
      {"./x", std::nullopt},
      {"a//b", std::nullopt},
      {"a/", L"a"},
      {"a//", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"\\Windows\\x", std::nullopt},
      {"\\\\server\\share\\x", std::nullopt},
      {"C:x", std::nullopt},
      {"C:/x", std::nullopt},
      {"c:\\x", std::nullopt},
      {"a/file.txt:stream", std::nullopt},
      {"a\x01" "b", std::nullopt},
      {"a\nb", std::nullopt},
      {"a\x7f", std::nullopt},
      {"a<b", std::nullopt},
      {"a>b", std::nullopt},
      {"a|b", std::nullopt},
      {"a?b", std::nullopt},
      {"a*b", std::nullopt},
      {"a\"b", std::nullopt},
      {"CON", std::nullopt},
      {"con", std::nullopt},
      {"Nul.txt", std::nullopt},
      {"x/aux.tar.gz", std::nullopt},
      {"prn/x", std::nullopt},
      {"COM1", std::nullopt},
      {"lpt9.log", std::nullopt},
      {"COM\xC2\xB9", std::nullopt},
      {"CON .txt", std::nullopt},
      {"CONIN$", std::nullopt},
      {"name.", std::nullopt},
      {"name ", std::nullopt},
      {"folder./x", std::nullopt},
      {"folder /x", std::nullopt},
      {"\xC3\x28", std::nullopt},          // broken UTF-8
      {"\xC0\xAF", std::nullopt},          // an overlong '/'
      {"\xE0\x80\xAE\xE0\x80\xAE/x", std::nullopt},  // overlong dots
      {"\xED\xA0\x80", std::nullopt},      // a surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(zip::SafeEntryPath(c.name), c.path);
  }
  // The length is given because a plain C string would end at the zero byte and leave "a", a name
  // that is accepted. The table holds C strings, so this case stands outside it.
  EXPECT_EQ(zip::SafeEntryPath(std::string_view("a\0b", 3)), std::nullopt);
}

// Every way an archive can arrive broken, each refused with an Error: on opening when the
// directory shows it, or on extracting when only the data does.
TEST(Zip, DamagedArchivesAreRefused) {
  const std::vector<File> files = {{"a.txt", Text(5000)}, {"b.bin", Random(300, 3)}, {"c.txt", "hello"}};
  const std::string good = Write(files);
  {
    zip::BytesInput in(good);
    ASSERT_NO_THROW(zip::Reader r(in));
  }
  // Every cut loses the end record.
  for (size_t cut = 0; cut < good.size(); cut += (cut < 64 || cut + 64 > good.size()) ? 1 : 37) {
    SCOPED_TRACE(cut);
    zip::BytesInput in(std::string_view(good).substr(0, cut));
    EXPECT_THROW(zip::Reader r(in), kestrune::Error);
  }
  // The end record has 22 bytes when the archive carries no comment. Its entry counts stand at 8
  // and 10, the directory's size at 12 and its offset at 16.
  const size_t end = good.size() - 22;
  auto opening = [](const std::string& a) {
    zip::BytesInput in(a);
    zip::Reader r(in);
  };
  auto extracting = [](const std::string& a, const std::string& name, const std::string& expect) {
    zip::BytesInput in(a);
    const zip::Reader r(in);
    Collect out;
    EXPECT_THROW(r.Extract(*Find(r, name), out), kestrune::Error);
    // Bytes may reach the sink before the fault shows, but never more than the undamaged file has.
    EXPECT_LE(out.bytes.size(), expect.size());
  };
  // Cases that must pass opening change a field in both headers alike, or only the data, since the
  // reader compares the two headers. The flipped data bytes lie behind the 30 header bytes and the
  // five bytes of the name.
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    bool onOpening;
    const char* entry;
  } cases[] = {
      {"not a zip", [](std::string& a) { a = std::string(200, 'x'); }, true, ""},
      {"directory offset beyond the end record", [&](std::string& a) { Put32(a, end + 16, Get32(a, end + 16) + 1000); }, true, ""},
      {"directory offset off by one", [&](std::string& a) { Put32(a, end + 16, Get32(a, end + 16) + 1); }, true, ""},
      {"directory size too large", [&](std::string& a) { Put32(a, end + 12, Get32(a, end + 12) + 1); }, true, ""},
      {"entry count too large", [&](std::string& a) { a[end + 8]++, a[end + 10]++; }, true, ""},
      {"local header offset out of range", [&](std::string& a) { Put32(a, Central(a, "c.txt") + 42, 0x7FFFFFF0); }, true, ""},
      {"local header offset pointing elsewhere", [&](std::string& a) { Put32(a, Central(a, "c.txt") + 42, 3); }, true, ""},
      {"local name differs", [&](std::string& a) { a[Local(a, "c.txt") + 30] = 'd'; }, true, ""},
      {"local method differs", [&](std::string& a) { a[Local(a, "b.bin") + 8] = 8; }, true, ""},
      {"central CRC differs from local", [&](std::string& a) { a[Central(a, "c.txt") + 16] ^= 1; }, true, ""},
      {"central size differs from local", [&](std::string& a) { a[Central(a, "c.txt") + 24] ^= 1; }, true, ""},
      {"stored sizes disagree", [&](std::string& a) { a[Central(a, "c.txt") + 24]++, a[Local(a, "c.txt") + 22]++; }, true, ""},
      {"unsupported method", [&](std::string& a) { a[Central(a, "c.txt") + 10] = 12, a[Local(a, "c.txt") + 8] = 12; }, true, ""},
      {"encrypted", [&](std::string& a) { a[Central(a, "c.txt") + 8] |= 1, a[Local(a, "c.txt") + 6] |= 1; }, true, ""},
      {"unsafe name", [&](std::string& a) {
         // Both offsets are looked up while the names are still intact. "../cx" is as long as
         // "c.txt", so nothing after it moves.
         const size_t central = Central(a, "c.txt"), local = Local(a, "c.txt");
         a.replace(central + 46, 5, "../cx");
         a.replace(local + 30, 5, "../cx");
       }, true, ""},
      {"CRC wrong in both headers", [&](std::string& a) { a[Central(a, "c.txt") + 16] ^= 1, a[Local(a, "c.txt") + 14] ^= 1; }, false, "c.txt"},
      {"stored data flipped", [&](std::string& a) { a[Local(a, "c.txt") + 30 + 5 + 2] ^= 0x20; }, false, "c.txt"},
      {"deflated data flipped", [&](std::string& a) { a[Local(a, "a.txt") + 30 + 5 + 40] ^= 0x55; }, false, "a.txt"},
      {"declared size shorter than the data",
       [&](std::string& a) { a[Central(a, "a.txt") + 24] -= 1, a[Local(a, "a.txt") + 22] -= 1; }, false, "a.txt"},
      {"declared size longer than the data",
       [&](std::string& a) { a[Central(a, "a.txt") + 24] += 1, a[Local(a, "a.txt") + 22] += 1; }, false, "a.txt"},
      {"compressed size cut",
       [&](std::string& a) { a[Central(a, "a.txt") + 20] -= 9, a[Local(a, "a.txt") + 18] -= 9; }, false, "a.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = good;
    c.damage(bad);
    if (c.onOpening) {
      EXPECT_THROW(opening(bad), kestrune::Error);
    } else {
      // Opening has to succeed here, which shows that it is the extraction that notices the
      // damage.
      EXPECT_NO_THROW(opening(bad));
      const auto& f = *std::find_if(files.begin(), files.end(), [&](const File& x) { return x.name == c.entry; });
      extracting(bad, c.entry, f.bytes);
    }
  }
}

// A bomb: a declared size above the caller's limit is refused on opening; one below what the
// data inflates to stops at the declared size.
TEST(Zip, BombsStopAtTheirDeclaredSize) {
  const std::string zeros(8u << 20, '\0');
  const std::string archive = Write({{"zeros", zeros}});
  {
    zip::BytesInput in(archive);
    // The limit is inclusive: one byte below the declared size refuses the archive, and exactly
    // that size opens it.
    EXPECT_THROW(zip::Reader(in, zeros.size() - 1), kestrune::Error);
    EXPECT_NO_THROW(zip::Reader(in, zeros.size()));
  }
  std::string lying = archive;
  Put32(lying, Central(lying, "zeros") + 24, 1000);  // streamed: the local header holds no size
  zip::BytesInput in(lying);
  const zip::Reader r(in);
  Collect out;
  EXPECT_THROW(r.Extract(*Find(r, "zeros"), out), kestrune::Error);
  EXPECT_LE(out.bytes.size(), 1000u);
  // A declared size beyond what deflate can make of the compressed bytes.
  Put32(lying, Central(lying, "zeros") + 24, 0xF0000000u);
  // The caller's limit is the largest 64-bit number, so it cannot be what refuses the archive.
  // Deflate makes at most about 1032 bytes from one, far too few for eight megabytes of deflated
  // zeros to become four billion.
  zip::BytesInput huge(lying);
  EXPECT_THROW(zip::Reader(huge, ~0ull), kestrune::Error);
}

TEST(Zip, TwoEntriesOfOnePathAndOverlapsAreRefused) {
  // The second entry renamed in place to another spelling of the first one's path.
  const struct {
    // The new name must be as long as the second one, because it is written over it in place.
    const char *first, *second, *renamed;
  } cases[] = {{"a.txt", "b.txt", "a.txt"},
               {"a.txt", "b.txt", "A.TXT"},
               {"d/a.txt", "d/b.txt", "d\\a.txt"},
               {"a/b.txt", "c", "a"},            // a file where a folder must be
               {"a", "c/d.txt", "a/d.txt"}};   // a folder where a file is
  for (const auto& c : cases) {
    SCOPED_TRACE(c.renamed);
    std::string archive = Write({{c.first, "one"}, {c.second, "two"}});
    const size_t n = std::string(c.second).size();
    // Both headers get the new name. With only one changed, the archive would be refused for names
    // that differ and not for the clash.
    archive.replace(Central(archive, c.second) + 46, n, c.renamed);
    archive.replace(Local(archive, c.second) + 30, n, c.renamed);
    zip::BytesInput in(archive);
    EXPECT_THROW(zip::Reader r(in), kestrune::Error);
  }
  // The directory naming one local entry twice.
  std::string archive = Write({{"a.txt", "one"}, {"b.txt", "two"}});
  Put32(archive, Central(archive, "b.txt") + 42, Local(archive, "a.txt"));
  zip::BytesInput in(archive);
  EXPECT_THROW(zip::Reader r(in), kestrune::Error);
}

// Second opinions from the machine running the native build.
#ifndef _WIN32
std::filesystem::path Scratch(const char* name) {
  // The process number keeps parallel runs apart. Tests of one process share the folder, and each
  // removes it whole at its end.
  const auto dir = std::filesystem::temp_directory_path() / ("kestrune-zip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

void Save(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete before
  // another program opens it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
std::string Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Output and exit status of a command.
std::pair<std::string, int> Shell(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return {"cannot run " + command, -1};
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  // The second value is the status as pclose gives it, not the bare exit code; 0 means that the
  // command ran and succeeded.
  return {out, pclose(p)};
}

const std::string kChecker = std::string(KESTRUNE_SOURCE_DIR) + "/tests/platform/zip_check.py";

TEST(Zip, PythonAndUnzipAcceptWhatTheWriterWrites) {
  const auto files = Tree();
  const auto path = Scratch("written.zip");
  Save(path, Write(files));
  const auto [listing, status] = Shell("python3 '" + kChecker + "' check '" + path.string() + "'");
  ASSERT_EQ(status, 0) << listing;
  for (const auto& f : files) {
    // Eight digits with leading zeros must match the checker's listing, as in a size of 0 and a
    // sum of 00000000 for the empty file.
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", zip::Crc32(0, f.bytes));
    EXPECT_NE(listing.find(f.name + "\t" + std::to_string(f.bytes.size()) + "\t" + crc), std::string::npos)
        << f.name << " in\n" << listing;
  }
  const auto [tested, unzipStatus] = Shell("unzip -t '" + path.string() + "'");
  EXPECT_EQ(unzipStatus, 0) << tested;
  EXPECT_NE(tested.find("No errors detected"), std::string::npos) << tested;
  std::filesystem::remove_all(path.parent_path());
}

TEST(Zip, ReadsWhatPythonWrites) {
  const auto path = Scratch("python.zip");
  const auto [output, status] = Shell("python3 '" + kChecker + "' make '" + path.string() + "'");
  ASSERT_EQ(status, 0) << output;
  // Has to equal the text that zip_check.py puts into its archives, so the two can only change
  // together.
  const std::string text = [] {
    std::string s;
    for (int i = 0; i < 20000; ++i) s += "line " + std::to_string(i) + " of a settings file\r\n";
    return s;
  }();
  {
    const std::string bytes = Load(path);
    zip::BytesInput in(bytes);
    const zip::Reader r(in);
    ASSERT_EQ(r.entries().size(), 4u);
    EXPECT_EQ(Extract(r, *Find(r, "Opera6.ini")), text);
    EXPECT_EQ(Find(r, "Opera6.ini")->method, 8);
    EXPECT_TRUE(Find(r, "Mail/")->folder);
    EXPECT_EQ(Extract(r, *Find(r, "Mail/empty.mbs")), "");
    const zip::Entry* named = Find(r, "Lesezeichen/Gr\xC3\xBC\xC3\x9F" "e.adr");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->path, L"Lesezeichen\\Gr\u00fc\u00dfe.adr");
    EXPECT_EQ(Extract(r, *named), "K\xC3\xA4se");
  }
  // The checker's "make" leaves a second archive beside the first, with ".stream" added to its
  // name.
  const std::string streamed = Load(path.string() + ".stream");
  zip::BytesInput in(streamed);
  const zip::Reader r(in);
  ASSERT_EQ(r.entries().size(), 2u);
  EXPECT_EQ(Extract(r, *Find(r, "Opera6.ini")), text);
  EXPECT_EQ(Extract(r, *Find(r, "small.txt")), "abc");
  std::filesystem::remove_all(path.parent_path());
}

#endif

}  // namespace
