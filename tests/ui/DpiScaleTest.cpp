// Scaling layouts and fonts between DPIs: the rounding the system's MulDiv does, layout rows
// whose edges stay together, font heights, and where a window goes on a change of DPI.
#include "ui/DpiScale.h"

#include <gtest/gtest.h>

namespace kestrune::ui::dpi {
namespace {

TEST(DpiScale, RoundsAsTheSystemDoes) {
  struct Case {
    int number, numerator, denominator, expected;
    const char* why;
  } cases[] = {
      {7, 144, 96, 11, "10.5 rounds up"},
      {-7, 144, 96, -11, "-10.5 rounds away from zero"},
      {5, 120, 96, 6, "6.25 rounds down"},
      {8, 96, 72, 11, "10.67: 8 points at 96 DPI"},
      {8, 144, 72, 16, "exact"},
      {7, -144, -96, 11, "both signs turned"},
      {7, 144, 0, -1, "no denominator"},
      {1 << 20, 1 << 12, 1 << 4, 1 << 28, "beyond 32 bits on the way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(MulDivRound(c.number, c.numerator, c.denominator), c.expected);
  }
}

TEST(DpiScale, LayoutRowsScaleByTheDpiAndGrowWithTheFont) {
  // Two rows that touch in the layout, at 96 DPI and 1.5 times it.
  const Rect left{8, 8, 83, 33}, right{83, 8, 158, 33};
  EXPECT_EQ(ScaleRow(left, 96, 6, 6, 13, 13), left);
  const Rect l = ScaleRow(left, 144, 9, 9, 20, 20), r = ScaleRow(right, 144, 9, 9, 20, 20);
  EXPECT_EQ(l, (Rect{12, 12, 125, 50}));  // 124.5 and 49.5 round up
  EXPECT_EQ(l.right, r.left) << "rows that touch at 96 DPI still touch";
  // At 120 DPI: 8 * 1.25 = 10, 83 * 1.25 = 103.75.
  EXPECT_EQ(ScaleRow(left, 120, 7, 7, 16, 16), (Rect{10, 10, 104, 41}));
  // A font twice as wide as the design font's doubles the widths; a smaller one never shrinks them.
  EXPECT_EQ(ScaleEdge(83, 144, 18, 9), 250);
  EXPECT_EQ(ScaleEdge(83, 144, 5, 9), 125);
  EXPECT_EQ(ScaleEdge(83, 144, 5, 0), 125) << "an unmeasured design font leaves the DPI alone";
}

TEST(DpiScale, TheDesignFontsMeasureIsScaledNotMeasuredAtTheDpi) {
  // The design font measures 5 x 13 at 96 DPI; at 144 DPI a face of few sizes gives 6 x 16, less
  // than 1.5 times that: the layout still scales by exactly 1.5.
  const Units x = LayoutUnits(6, 5, 144), y = LayoutUnits(16, 13, 144);
  EXPECT_EQ(ScaleEdge(83, 144, x.unit, x.base), 125);
  EXPECT_EQ(ScaleEdge(33, 144, y.unit, y.base), 50);
  // A larger font of 7 x 18 at 96 DPI and 11 x 27 at 144: the layout grows by its measure against
  // 7.5 x 19.5, unrounded.
  const Units wide96 = LayoutUnits(7, 5, 96), wide144 = LayoutUnits(11, 5, 144);
  EXPECT_EQ(ScaleEdge(100, 96, wide96.unit, wide96.base), 140);
  EXPECT_EQ(ScaleEdge(100, 144, wide144.unit, wide144.base), 220);  // 150 * 11 / 7.5
  const Units tall144 = LayoutUnits(27, 13, 144);
  EXPECT_EQ(ScaleEdge(100, 144, tall144.unit, tall144.base), 208);  // 150 * 27 / 19.5 = 207.7
  EXPECT_EQ(LayoutUnits(5, 5, 96).unit, LayoutUnits(5, 5, 96).base) << "the design font at 96 DPI is the design";
}

TEST(DpiScale, FontHeightsFollowTheDpi) {
  struct Case {
    int points, dpi, height;
  } cases[] = {{8, 96, -11}, {8, 144, -16}, {8, 120, -13}, {12, 96, -16}, {12, 144, -24}, {14, 192, -37}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points at " + std::to_string(c.dpi));
    EXPECT_EQ(FontHeight(c.points, c.dpi), c.height);
  }
  // A length measured at one DPI at another, and back.
  EXPECT_EQ(Rescale(11, 96, 144), 17);
  EXPECT_EQ(Rescale(17, 144, 96), 11);
  EXPECT_EQ(Rescale(-11, 96, 144), -17);
}

TEST(DpiScale, TheWindowGoesToTheSuggestedCornerAtItsLayoutsSize) {
  const Rect window{100, 50, 633, 459};
  const Rect suggested = ScaleWindowRect(window, 96, 144);
  EXPECT_EQ(suggested, (Rect{100, 50, 900, 664})) << "533 x 409 at 1.5 times: 799.5 and 613.5 round up";
  EXPECT_EQ(ScaleWindowRect(suggested, 144, 96), window) << "and back";
  // As suggested when the layout is as large; else from the same corner at the layout's size, so
  // that a move there and back leaves the window as it was.
  EXPECT_EQ(PlaceInSuggested(suggested, 800, 614), suggested);
  EXPECT_EQ(PlaceInSuggested(suggested, 810, 600), (Rect{100, 50, 910, 650}));
  const Rect there = PlaceInSuggested(suggested, 820, 614);
  EXPECT_EQ(PlaceInSuggested(ScaleWindowRect(there, 144, 96), 533, 409), window);
}

TEST(DpiScale, TheMessageNamesTheDpi) {
  EXPECT_EQ(DpiOfMessage((144u << 16) | 144u), 144);
  EXPECT_EQ(DpiOfMessage((96u << 16) | 96u), 96);
  EXPECT_EQ(DpiOfMessage(0), 0) << "no DPI";
  EXPECT_EQ(DpiOfMessage((0xFFFFu << 16) | 0xFFFFu), 0) << "none a monitor has";
}

}  // namespace
}  // namespace kestrune::ui::dpi
