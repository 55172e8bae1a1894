// Our INI accessor against Wine's private-profile functions on the same settings file: 2,000 keys
// in 40 sections (about 100 KB), 1,000 random reads and 200 writes each, in one run.
//   scripts/wine-run.sh build/win/ini_bench.exe
// Prints both times and the ratio ours / Wine's (targets: reads at most 1.0, writes at most 1.5).
#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ini/IniFile.h"

namespace {

double Seconds() {
  static LARGE_INTEGER freq = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  // An hour old, so that neither side distrusts its cache for a fresh time stamp.
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
  t.QuadPart -= 36000000000ULL;
  ft.dwLowDateTime = t.LowPart;
  ft.dwHighDateTime = t.HighPart;
  SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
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
  for (const Op& w : writes) ini.WriteString(w.section, w.key, w.value);
  double t3 = Seconds();
  for (const Op& w : writes) WritePrivateProfileStringW(w.section.c_str(), w.key.c_str(), w.value.c_str(), wine.c_str());
  double t4 = Seconds();

  const double readsOurs = t1 - t0, readsWine = t2 - t1, writesOurs = t3 - t2, writesWine = t4 - t3;
  std::printf("file: %zu bytes, 40 sections, 2000 keys\n", text.size());
  std::printf("1000 reads : ours %8.2f ms, Wine %8.2f ms, ratio %.2f (target <= 1.0)\n", readsOurs * 1e3,
              readsWine * 1e3, readsOurs / readsWine);
  std::printf(" 200 writes: ours %8.2f ms, Wine %8.2f ms, ratio %.2f (target <= 1.5)\n", writesOurs * 1e3,
              writesWine * 1e3, writesOurs / writesWine);
  if (checksumOurs != checksumWine) std::printf("warning: the reads gave different results\n");
  DeleteFileW(ours.c_str());
  DeleteFileW(wine.c_str());
  return 0;
}
