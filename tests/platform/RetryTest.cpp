// Trying again at a file that a scanner holds for a moment, and the message once it stays held.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/Error.h"
#include "platform/Retry.h"

namespace kestrune::files {
namespace {

// Runs the retry loop on scripted error codes and records the waits it asks for instead of
// sleeping, so neither files nor time are involved. The schedule is checked first, then which
// codes lead to another attempt, then the text that names the programs holding a file.
TEST(Retry, WaitsGrowToHalfASecondForAboutThreeSeconds) {
  const std::vector<unsigned long> waits = RetryWaits();
  EXPECT_EQ(waits, (std::vector<unsigned long>{15, 30, 60, 120, 250, 500, 500, 500, 500, 500}));
  const unsigned long total = std::accumulate(waits.begin(), waits.end(), 0ul);
  // The first five waits make 475 ms and the five of 500 make 2500, together 2975.
  EXPECT_GE(total, 2500u);
  EXPECT_LE(total, 3000u);
}

TEST(Retry, TriesAgainOnlyWhileTheRefusalMayPass) {
  struct Case {
    std::vector<unsigned long> codes;  // what each attempt gives; the last one repeats
    unsigned long result;
    // At most one more than the waits: ten waits allow eleven attempts.
    size_t attempts;
    const char* why;
  };
  const Case cases[] = {
      {{0}, 0, 1, "done at once: no wait"},
      {{32, 32, 0}, 0, 3, "a sharing violation that passes"},
      {{33, 5, 0}, 0, 3, "a lock violation, then access denied, then done"},
      {{5}, 5, 11, "refused for good: every wait used, then the refusal"},
      {{32, 2}, 2, 2, "a refusal that cannot pass ends the tries"},
      {{183}, 183, 1, "a taken name is not tried again"},
      {{112}, 112, 1, "a full disk is not tried again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    size_t attempts = 0;
    std::vector<unsigned long> waited;
    const unsigned long result = Retried(
        [&] {
          // The index stops at the last code, so {5} gives 5 each time; an empty list would make
          // size() - 1 wrap round.
          const unsigned long code = c.codes[std::min(attempts, c.codes.size() - 1)];
          ++attempts;
          return code;
        },
        [&](unsigned long ms) { waited.push_back(ms); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(attempts, c.attempts);
    const std::vector<unsigned long> all = RetryWaits();
    // No wait comes before the first attempt or after the last: three attempts wait 15 and 30.
    EXPECT_EQ(waited, std::vector<unsigned long>(all.begin(), all.begin() + static_cast<long>(c.attempts - 1)));
  }
}

TEST(Retry, TheMessageNamesTheProgramsHoldingTheFile) {
  // With no holders even the label is left out, so the result can be appended as it is.
  EXPECT_EQ(InUseBy({}, L"in use by"), L"");
  EXPECT_EQ(InUseBy({{L"Notepad", 1234}}, L"in use by"), L"; in use by: Notepad (1234)");
  EXPECT_EQ(InUseBy({{L"Notepad", 1234}, {L"", 7}, {L"Windows Explorer", 88}}, L"verwendet von"),
            L"; verwendet von: Notepad (1234), ? (7), Windows Explorer (88)");
  // After the system's reason, which the error takes from its code (none in the native build).
  const Error e(L"Unable to write to C:\\a.ini", 32, InUseBy({{L"Notepad", 1234}}, L"in use by"));
  EXPECT_EQ(e.code(), 32u);
  EXPECT_EQ(e.text().find(L"Unable to write to C:\\a.ini"), 0u);
  // The ending is 27 characters long; the system's reason before it varies, so only the two ends
  // are compared.
  EXPECT_EQ(e.text().substr(e.text().size() - 27), L"; in use by: Notepad (1234)");
}

}  // namespace
}  // namespace kestrune::files
