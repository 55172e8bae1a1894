// The program killed while it writes: kestrune.exe as its own process applies the Customize tab
// to a large settings file and is ended by TerminateProcess at a random moment after Apply is
// clicked. Every file of the install must then be old or new; a temporary copy of ours may stay
// beside the settings file, since nothing reads it. KESTRUNE_KILL_RUNS sets how many kills
// (default 10).
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "Driver.h"
#include "Trash.h"

namespace {

using namespace kestrune::e2e;

int KillRuns() {
  const char* runs = std::getenv("KESTRUNE_KILL_RUNS");
  const int n = runs ? std::atoi(runs) : 0;
  return n > 0 ? n : 10;
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// A copy of ours left beside `file` ("Opera6.ini~kst1a2b3c4d.tmp").
bool IsCopyOf(const std::wstring& path, const std::wstring& file) {
  return path.size() > file.size() + 8 && path.compare(0, file.size() + 4, file + L"~kst") == 0 &&
         path.compare(path.size() - 4, 4, L".tmp") == 0;
}

class KillRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string browser(s.dir.begin(), s.dir.end() - 1);
    CreateDirectoryW((s.dir + L"Profiles").c_str(), nullptr);
    CreateDirectoryW((s.dir + L"Profiles\\Big").c_str(), nullptr);
    // The demo's settings with some 8 MB of other sections, so that the write takes a while.
    original = s.Read(L"Opera6.ini");
    for (int section = 0; section < 2000; ++section) {
      original += "[Plugin " + std::to_string(section) + "]\r\n";
      for (int key = 0; key < 50; ++key)
        original += "Type " + std::to_string(key) + "=application/x-kind-" + std::to_string(key) + ",enabled,1,0\r\n";
    }
    kestrune::testfiles::WriteBytes(s.dir + settings, original);
    kestrune::testfiles::WriteBytes(s.dir + L"Profiles.ini",
                                    "[General]\r\nUpdated=6\r\nActive Tab=tabCustom\r\n[Profiles]\r\nProfileCount=1\r\n"
                                    "Num1=Big\r\n[Big]\r\nOpera Path=" + browser + "\r\nProfile Path=" + browser +
                                        "\\Profiles\\Big\r\n");
  }

  // Starts the program, types the profile's new window caption and clicks Apply.
  void StartAndApply() {
    ASSERT_NE(s.Start(), nullptr) << "the window did not open";
    HWND combo = Control(s.main, L"ComboBox", L"");
    MouseClick(Control(combo, L"Edit", L""));
    SelectAll();
    Type(L"Big");
    Settle(s.main);
    HWND title = GetWindow(Shown(s.main, L"Static", L"Windows Caption"), GW_HWNDNEXT);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(Text(title), L"Opera 6 - Home") << "the settings did not load";
    MouseClick(title);
    SelectAll();
    Type(L"Killed");
    Settle(s.main);
    MouseClick(Shown(s.main, L"Button", L"Apply"));
  }

  // Whether a temporary copy of the settings file is there, being written.
  bool Writing() const {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((s.dir + settings + L"~kst*.tmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
  }
  // Whether Apply has shown its box, so that no copy is to come.
  bool Answered() const {
    for (HWND h : TopWindows(s.pid()))
      if (ClassOf(h) == L"#32770") return true;
    return false;
  }
  // Waits up to `ms` for Writing() to become `state`; the time waited, or -1. A copy that comes and
  // goes between two looks is missed: the wait for one ends when Apply has answered.
  long long WaitWriting(bool state, long long ms) const {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const long long waited =
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
      if (Writing() == state) return waited / 1000;
      if (waited / 1000 > ms || (state && Answered())) return -1;
    }
  }

  void Kill() {
    TerminateProcess(s.pi.hProcess, 9);
    WaitForSingleObject(s.pi.hProcess, 10000);
    s.main = nullptr;
    s.Stop();
  }

  Session s{L"kill"};
  const std::wstring settings = L"Profiles\\Big\\Opera6.ini";
  std::string original;
};

TEST_F(KillRun, EveryFileIsOldOrNewWhereverTheProgramIsKilled) {
  // A clean run gives the new settings file, how long Apply takes until its box shows, and how
  // long the temporary copy is being written.
  ASSERT_NO_FATAL_FAILURE(StartAndApply());
  const auto clicked = std::chrono::steady_clock::now();
  const long long copyFrom = WaitWriting(true, 30000);
  const long long copyFor = copyFrom < 0 ? -1 : WaitWriting(false, 30000);
  const Box box = WaitBox(s.pid(), nullptr, 30000);
  const long long span =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked).count();
  ASSERT_NE(box.hwnd, nullptr) << "Apply showed no box";
  ASSERT_EQ(box.text, L"Changes to Profile \"Big\" successful.");
  Kill();
  const std::string changed = s.Read(settings);
  ASSERT_NE(changed, original);
  ASSERT_NE(changed.find("Title=Killed\r\n"), std::string::npos);

  const int runs = KillRuns();
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> moment(0, span);
  std::uniform_int_distribution<long long> inCopy(0, std::max(copyFor, 0LL));
  std::cout << "Apply took " << span << " ms; the temporary copy appeared after " << copyFrom << " ms and was there for "
            << copyFor << " ms\n";
  int failures = 0, old = 0, oldWithCopy = 0, fresh = 0;
  for (int run = 0; run < runs; ++run) {
    kestrune::testfiles::WriteBytes(s.dir + settings, original);
    const std::map<std::wstring, std::string> before = kestrune::testing::Tree(s.dir);
    ASSERT_NO_FATAL_FAILURE(StartAndApply());
    // Every other kill strikes while the temporary copy is written, the others anywhere in Apply.
    long long at = 0;
    if (run % 2 == 0 || copyFor < 0) {
      at = moment(random);
      Sleep(static_cast<DWORD>(at));
    } else {
      at = std::max(WaitWriting(true, span + 5000), 0LL);
      const long long extra = inCopy(random);
      Sleep(static_cast<DWORD>(extra));
      at += extra;
    }
    Kill();
    const std::map<std::wstring, std::string> after = kestrune::testing::Tree(s.dir);
    std::vector<std::string> faults;
    bool copyLeft = false;
    for (const auto& [path, bytes] : after) {
      auto was = before.find(path);
      if (was != before.end() && was->second == bytes) continue;
      if (path == settings && bytes == changed) continue;
      if (was == before.end() && IsCopyOf(path, settings)) {
        copyLeft = true;
        continue;
      }
      faults.push_back(Narrow(path) + (was == before.end() ? " is new" : " is neither old nor new"));
    }
    for (const auto& [path, bytes] : before)
      if (!after.count(path) && !IsCopyOf(path, settings)) faults.push_back(Narrow(path) + " is gone");
    const std::string now = s.Read(settings);
    if (now == changed) ++fresh;
    else if (copyLeft) ++oldWithCopy;
    else ++old;
    if (!faults.empty()) {
      ++failures;
      std::string all;
      for (const std::string& f : faults) all += "\n  " + f;
      ADD_FAILURE() << "killed " << at << " ms after Apply (run " << run + 1 << "):" << all;
    }
  }
  std::cout << runs << " kills within " << span << " ms of Apply: " << old << " left the old file, " << oldWithCopy
            << " the old file and a temporary copy, " << fresh << " the new file; " << failures << " failures\n";
}

}  // namespace
