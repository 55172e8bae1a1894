// Our INI accessor against Wine's private-profile functions on the same settings file: 2,000 keys
// in 40 sections (about 100 KB), 1,000 random reads and 200 writes each, in one run; and a fresh
// load of that file (an accessor opened, its first read) against reading the file and scanning it
// for line ends, and against reading it and splitting it into lines.
//   scripts/wine-run.sh build/win/ini_bench.exe
// Prints the times and the ratios ours / reference (targets: reads at most 1.0, writes at most
// 1.5, a fresh load at most 1.5 times the scan, 2.0 times the split).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ini/IniFile.h"

namespace {

using benchsupport::Age;
using benchsupport::Seconds;
using benchsupport::WriteFileBytes;

void AgeFile(const std::wstring& path, unsigned secondsAgo) {
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  Age(h, secondsAgo);
  CloseHandle(h);
}

// The reference for a fresh load: the whole file read and split into lines, as a plain text
// loader does.
size_t ReadLines(const std::wstring& path) {
  const std::string bytes = benchsupport::ReadFileBytes(path);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.emplace_back(bytes, at, end - at);
    at = end;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines.size();
}

// The floor of a fresh load: the whole file read and scanned for its line ends, without a copy of
// any line.
size_t ReadAndScan(const std::wstring& path) {
  const std::string bytes = benchsupport::ReadFileBytes(path);
  // A loop the compiler makes one of vector compares: every CR and LF counted, a CR LF once.
  size_t ends = 0, pairs = 0;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i) ends += (b[i] == '\r') | (b[i] == '\n');
  for (size_t i = 1; i < n; ++i) pairs += (b[i - 1] == '\r') & (b[i] == '\n');
  return ends - pairs;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Op {
  std::wstring section, key, value;
};

}  // namespace

int wmain() {
  wchar_t tmp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, tmp);
  const std::wstring ours = std::wstring(tmp) + L"kestrune-bench-ours.ini";
  const std::wstring wine = std::wstring(tmp) + L"kestrune-bench-wine.ini";

  std::string text;
  for (int s = 0; s < 40; ++s) {
    text += "[Section " + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 50; ++k)
      text += "Key Number " + std::to_string(k) + "=value " + std::to_string(s * 50 + k) +
              " of a settings file, padded\r\n";
  }
  WriteFileBytes(ours, text);
  WriteFileBytes(wine, text);

  std::mt19937 rng(42);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<Op> reads, writes;
  for (int i = 0; i < 1000; ++i)
    reads.push_back({L"section " + std::to_wstring(pick(40)), L"KEY NUMBER " + std::to_wstring(pick(55)), L""});
  for (int i = 0; i < 200; ++i)
    writes.push_back({L"Section " + std::to_wstring(pick(42)), L"Key Number " + std::to_wstring(pick(60)),
                      L"written " + std::to_wstring(i)});

  kestrune::IniFile ini(ours);
  std::vector<wchar_t> buf(4096);
  size_t checksumOurs = 0, checksumWine = 0;
  // One warm-up read each: both sides keep a parsed copy of the file.
  checksumOurs += ini.ReadString(L"Section 0", L"Key Number 0", L"").size();
  checksumWine += GetPrivateProfileStringW(L"Section 0", L"Key Number 0", L"", buf.data(), 4096, wine.c_str());

  double t0 = Seconds();
  for (const Op& r : reads) checksumOurs += ini.ReadString(r.section, r.key, L"-").size();
  double t1 = Seconds();
  for (const Op& r : reads)
    checksumWine += GetPrivateProfileStringW(r.section.c_str(), r.key.c_str(), L"-", buf.data(), 4096, wine.c_str());
  double t2 = Seconds();

  // Writes alternate, so that both sides meet the same load of the machine.
  double writesOurs = 0, writesWine = 0;
  for (const Op& w : writes) {
    double a = Seconds();
    ini.WriteString(w.section, w.key, w.value);
    double b = Seconds();
    WritePrivateProfileStringW(w.section.c_str(), w.key.c_str(), w.value.c_str(), wine.c_str());
    double c = Seconds();
    writesOurs += b - a;
    writesWine += c - b;
  }

  // Fresh loads, alternating with the reference; each load finds the file changed (a new time of
  // last write), so nothing parsed before is used. Each key line holds a letter beyond ASCII
  // ("\xE4" is a-umlaut in the Western code pages), as the lines of a translation do.
  const std::wstring loadPath = std::wstring(tmp) + L"kestrune-bench-load.ini";
  std::string loadText = text;
  for (size_t at = loadText.find(" of a "); at != std::string::npos; at = loadText.find(" of a ", at))
    loadText.replace(at, 6, " \xE4 a ");
  WriteFileBytes(loadPath, loadText);
  std::vector<double> loads, splits, scans;
  size_t lineCount = 0, wrongLoads = 0, scanned = 0;
  for (int i = 0; i < 60; ++i) {
    AgeFile(loadPath, 3600 + 10 * i);
    double a = Seconds();
    kestrune::IniFile fresh(loadPath);
    wrongLoads += fresh.ReadString(L"Section 39", L"Key Number 49", L"") != L"value 1999 \x00E4 a settings file, padded";
    double b = Seconds();
    lineCount = ReadLines(loadPath);
    double c = Seconds();
    scanned = ReadAndScan(loadPath);
    double d = Seconds();
    loads.push_back(b - a);
    splits.push_back(c - b);
    scans.push_back(d - c);
  }

  const double readsOurs = t1 - t0, readsWine = t2 - t1;
  std::printf("file: %zu bytes, 40 sections, 2000 keys\n", text.size());
  std::printf("1000 reads : ours %8.2f ms, Wine %8.2f ms, ratio %.3f (target <= 1.0)\n", readsOurs * 1e3,
              readsWine * 1e3, readsOurs / readsWine);
  std::printf(" 200 writes: ours %8.2f ms, Wine %8.2f ms, ratio %.2f (target <= 1.5)\n", writesOurs * 1e3,
              writesWine * 1e3, writesOurs / writesWine);
  const double load = Median(loads), split = Median(splits), scan = Median(scans);
  std::printf("fresh load : ours %8.3f ms, reading and scanning for %zu line ends %8.3f ms, ratio %.2f (target <= 1.5)\n",
              load * 1e3, scanned, scan * 1e3, load / scan);
  std::printf("fresh load : ours %8.3f ms, reading and splitting into %zu lines %8.3f ms, ratio %.2f (target <= 2.0)\n",
              load * 1e3, lineCount, split * 1e3, load / split);
  if (checksumOurs != checksumWine) std::printf("warning: the reads gave different results\n");
  if (wrongLoads) std::printf("warning: %zu fresh loads read a wrong value\n", wrongLoads);
  DeleteFileW(ours.c_str());
  DeleteFileW(wine.c_str());
  DeleteFileW(loadPath.c_str());
  return 0;
}
