// Backing up a 100 MB profile folder into one zip archive and restoring it, timed for bench/zip.sh,
// which times Python's zipfile on the same folder (level 6, extractall) and prints the ratios.
//   scripts/wine-run.sh build/win/zip_bench.exe <folder>
// Lays out <folder>\data once (a few large texts, many small files, some random bytes), then
// writes <folder>\kestrune.zip and extracts it to <folder>\kestrune-out, best of five each, and
// prints "write: <seconds>" and "extract: <seconds>"; then "plain writes: <seconds>", the
// extracted files written from memory with plain CreateFileW and WriteFile, unflushed: what
// making that many files costs here at least (under Wine, several times a native program's time).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Zip.h"

namespace zip = kestrune::zip;

namespace {

using benchsupport::RemoveFolder;

using benchsupport::Seconds;


std::string Text(size_t size, unsigned seed) {
  std::string s;
  s.reserve(size + 128);
  for (unsigned n = seed; s.size() < size; ++n)
    s += "#URL\r\n\tID=" + std::to_string(n) + "\r\n\tNAME=Entry number " + std::to_string(n % 1000) +
         "\r\n\tURL=http://www.example.com/some/path/" + std::to_string(n * 7919u % 100003u) + ".html\r\n\r\n";
  s.resize(size);
  return s;
}

std::string Noise(size_t size, unsigned seed) {
  std::string s(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (auto& c : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

void LayOut(const std::wstring& data) {
  if (GetFileAttributesW((data + L"\\done").c_str()) != INVALID_FILE_ATTRIBUTES) return;
  RemoveFolder(data);
  CreateDirectoryW(data.c_str(), nullptr);
  for (unsigned i = 0; i < 4; ++i) benchsupport::WriteFileBytes(data + L"\\big" + std::to_wstring(i) + L".adr", Text(18u << 20, i * 100000));
  for (unsigned i = 0; i < 3; ++i) benchsupport::WriteFileBytes(data + L"\\noise" + std::to_wstring(i) + L".dat", Noise(5u << 20, i));
  for (unsigned d = 0; d < 20; ++d) {
    const std::wstring sub = data + L"\\cache" + std::to_wstring(d);
    CreateDirectoryW(sub.c_str(), nullptr);
    for (unsigned i = 0; i < 110; ++i) {
      const unsigned n = d * 1000 + i;
      const std::wstring name = sub + L"\\opr" + std::to_wstring(n);
      if (i % 11 == 0) benchsupport::WriteFileBytes(name + L".bin", Noise(1024 + n % 15000, n));
      else benchsupport::WriteFileBytes(name + L".htm", Text(1000 + (n * 37) % 8000, n));
    }
  }
  benchsupport::WriteFileBytes(data + L"\\done", "");
}

struct Item {
  std::wstring path;
  std::string name;
};

std::string Utf8(const std::wstring& s) {
  std::string out(WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], static_cast<int>(out.size()), nullptr, nullptr);
  return out;
}

// The files under `dir` in name order, folders first walked as the reference walks them.
void Walk(const std::wstring& dir, const std::string& prefix, std::vector<Item>& items) {
  std::vector<std::wstring> files, folders;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L".." || name == L"done") continue;
    (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? folders : files).push_back(name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& f : files) items.push_back({dir + L"\\" + f, prefix + Utf8(f)});
  for (const auto& f : folders) Walk(dir + L"\\" + f, prefix + Utf8(f) + "/", items);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zip_bench.exe <folder>\n");
    return 2;
  }
  const std::wstring top = argv[1];
  LayOut(top + L"\\data");
  std::vector<Item> items;
  Walk(top + L"\\data", "", items);
  const std::wstring archive = top + L"\\kestrune.zip", out = top + L"\\kestrune-out";

  double write = 1e9, extract = 1e9, plain = 1e9;
  try {
    for (int run = 0; run < 5; ++run) {
      DeleteFileW(archive.c_str());
      const double t0 = Seconds();
      zip::ArchiveFile file(archive);
      std::vector<zip::ArchiveFile::Item> list;
      for (const Item& i : items) list.push_back({i.path, i.name});
      file.AddFiles(list);
      file.Finish();
      write = std::min(write, Seconds() - t0);
    }
    for (int run = 0; run < 5; ++run) {
      RemoveFolder(out);
      const double t0 = Seconds();
      zip::FileInput in(archive);
      const zip::Reader reader(in);
      zip::ExtractAll(reader, out);
      extract = std::min(extract, Seconds() - t0);
    }
    // The floor: the same files from memory, each created, written and closed.
    zip::FileInput in(archive);
    const zip::Reader reader(in);
    std::vector<std::pair<std::wstring, std::string>> files;
    for (const zip::Entry& e : reader.entries()) {
      struct Collect final : kestrune::files::ByteSink {
        void Put(const char* data, size_t size) override { bytes.append(data, size); }
        std::string bytes;
      } bytes;
      reader.Extract(e, bytes);
      files.emplace_back(e.path, std::move(bytes.bytes));
    }
    const std::wstring floor = top + L"\\plain-out";
    for (int run = 0; run < 5; ++run) {
      RemoveFolder(floor);
      const double t0 = Seconds();
      CreateDirectoryW(floor.c_str(), nullptr);
      std::wstring made;
      for (const auto& [path, bytes] : files) {
        const std::wstring full = floor + L"\\" + path;
        const std::wstring parent = full.substr(0, full.find_last_of(L'\\'));
        if (parent != made && parent != floor) CreateDirectoryW(parent.c_str(), nullptr), made = parent;
        HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        CloseHandle(h);
      }
      plain = std::min(plain, Seconds() - t0);
    }
    RemoveFolder(floor);
  } catch (const kestrune::Error& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
  std::printf("files: %u\nwrite: %.3f\nextract: %.3f\nplain writes: %.3f\n", static_cast<unsigned>(items.size()), write,
              extract, plain);
  std::printf("archive bytes: %llu\n", static_cast<unsigned long long>(benchsupport::ReadFileBytes(archive).size()));
  return 0;
}
