/*
 * Sets the waits between attempts at a refused file operation, runs those attempts, and words the
 * list of programs that hold a file.
 */
#include "platform/Retry.h"

namespace kestrune::files {

std::vector<unsigned long> RetryWaits() {
  constexpr unsigned long kFirst = 15, kLongest = 500, kInAll = 3000;
  std::vector<unsigned long> waits;
  unsigned long total = 0;
  // The waits come out as 15, 30, 60, 120, 250 and five times 500, which is 2975 in all; one more
  // 500 would pass 3000.
  for (unsigned long next = kFirst; total + next <= kInAll; next = next * 2 > kLongest ? kLongest : next * 2) {
    // 15, 30, 60, 120, then a round quarter second rather than 240.
    if (next > 200 && next < kLongest) next = 250;
    waits.push_back(next);
    total += next;
  }
  return waits;
}

bool MayPass(unsigned long code) { return code == 5 || code == 32 || code == 33; }

unsigned long Retried(const std::function<unsigned long()>& attempt, const std::function<void(unsigned long)>& wait) {
  unsigned long code = attempt();
  for (const unsigned long ms : RetryWaits()) {
    // Success (0) ends the loop here too, since it is not among the codes that may pass.
    if (!MayPass(code)) break;
    wait(ms);
    code = attempt();
  }
  return code;
}

std::wstring InUseBy(const std::vector<Holder>& holders, const std::wstring& wording) {
  if (holders.empty()) return {};
  std::wstring out = L"; " + wording + L":";
  for (size_t i = 0; i < holders.size(); ++i) {
    out += i ? L", " : L" ";
    out += holders[i].name.empty() ? L"?" : holders[i].name;
    out += L" (" + std::to_wstring(holders[i].id) + L")";
  }
  return out;
}

}  // namespace kestrune::files
