#pragma once
// The calendar as the user has set it up, and the program's short waits.

#include <functional>
#include <string>

namespace kestrune::clock {

// Today's local date in the user's short date format (for example 21/12/2002), no time of day.
std::wstring ShortDate();

// Waits `ms` milliseconds on this thread (the waits between attempts at a file that is held).
void Pause(unsigned long ms);

namespace testing {
// Takes the place of the real wait, so that a test sees the waits without sleeping through them.
// An empty function brings the real wait back.
void SetPause(std::function<void(unsigned long ms)> pause);
}  // namespace testing

}  // namespace kestrune::clock
