#pragma once
// The calendar as the user has set it up.

#include <string>

namespace kestrune::clock {

// Today's local date in the user's short date format (for example 21/12/2002), no time of day.
std::wstring ShortDate();

}  // namespace kestrune::clock
