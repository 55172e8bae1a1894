// The system's reason after the program's message, as the error box shows it.
#include <gtest/gtest.h>

#include <string>

#include "platform/Error.h"

using kestrune::Error;
using kestrune::WithReason;

TEST(ErrorText, TheReasonFollowsOnOneLineWithoutItsOwnFullStop) {
  struct Case {
    const wchar_t* reason;
    const wchar_t* text;
  } cases[] = {
      {L"Access is denied.\r\n", L"Unable to write to C:\\P\\Opera6.ini: Access is denied"},
      {L"Sharing violation.\n", L"Unable to write to C:\\P\\Opera6.ini: Sharing violation"},
      {L"No full stop", L"Unable to write to C:\\P\\Opera6.ini: No full stop"},
      {L"Spread over\r\ntwo lines.\r\n", L"Unable to write to C:\\P\\Opera6.ini: Spread over two lines"},
      {L"  Spaced out .  \r\n", L"Unable to write to C:\\P\\Opera6.ini: Spaced out"},
      // Only the system's own closing stop goes: the box's stop completes an ellipsis.
      {L"Trails off...", L"Unable to write to C:\\P\\Opera6.ini: Trails off.."},
      {L"", L"Unable to write to C:\\P\\Opera6.ini"},
      {L"\r\n", L"Unable to write to C:\\P\\Opera6.ini"},
      {L".", L"Unable to write to C:\\P\\Opera6.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithReason(L"Unable to write to C:\\P\\Opera6.ini", c.reason), c.text) << c.reason;
}

TEST(ErrorText, AnErrorWithoutASystemCodeKeepsItsMessage) {
  const Error plain = kestrune::UnableToWrite(L"C:/P/Opera6.ini");
  EXPECT_EQ(plain.text(), L"Unable to write to C:\\P\\Opera6.ini");
  EXPECT_EQ(plain.code(), 0u);
  // Code 0 is the system's "success": it has no reason to show.
  const Error none = kestrune::UnableToWrite(L"C:/P/Opera6.ini", 0);
  EXPECT_EQ(none.text(), L"Unable to write to C:\\P\\Opera6.ini");
  EXPECT_EQ(kestrune::InvalidInteger(L"x1").text(), L"'x1' is not a valid integer value");
}
