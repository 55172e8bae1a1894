#pragma once
// The arithmetic of scaling layouts and fonts from one DPI to another, without the window system:
// layout rows are in 96-DPI pixels of the design font, fonts in points.

namespace kestrune::ui::dpi {

inline constexpr int kDesignDpi = 96;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// number * numerator / denominator rounded to the nearest, halves away from zero, as the
// system's MulDiv rounds; -1 for a denominator of 0.
int MulDivRound(int number, int numerator, int denominator);

// 96-DPI pixels to pixels at `dpi`.
int Scale(int px, int dpi);
// A layout coordinate at `dpi` and in a font whose average character (or line) is `unit` against
// the design font's `base` at that DPI: a larger font widens the layout, a smaller one never
// narrows it below the design.
int ScaleEdge(int px, int dpi, int unit, int base);
// The `unit` and `base` of ScaleEdge for a font whose average character (or line) measures
// `measured` pixels at `dpi`, against the design font's `design96` at 96 DPI: the design font's
// measure is scaled to the DPI rather than measured there (a face that comes in a few sizes only
// would grow the layout at one DPI by more than at another), both in 96ths of a pixel so that
// nothing is rounded; never smaller than the design font's.
struct Units {
  int unit, base;
};
Units LayoutUnits(int measured, int design96, int dpi);
// A layout row's rectangle: each edge is scaled on its own, so that rows that touch in the
// layout still touch.
Rect ScaleRow(const Rect& design, int dpi, int unitX, int baseX, int unitY, int baseY);
// The height to ask of a font of `points` at `dpi`: negative, the character's height without
// its internal leading, as a point size means it.
int FontHeight(int points, int dpi);
// A length measured at one DPI, at another.
int Rescale(int px, int fromDpi, int toDpi);
// The rectangle the system suggests when a window moves to a monitor of another DPI: the same
// top-left corner, its size scaled.
Rect ScaleWindowRect(const Rect& window, int fromDpi, int toDpi);
// Where a window goes on a change of DPI: at the suggested rectangle's corner, as large as its
// layout at the new DPI makes it. The windows cannot be sized by the user: the size the system
// scaled from the old one differs from the layout's only by its rounding (and a font that does not
// scale evenly), which would otherwise pile up over moves to and fro.
Rect PlaceInSuggested(const Rect& suggested, int width, int height);
// The DPI a WM_DPICHANGED message names (its wParam carries the same DPI for X and Y); 0 for
// none worth laying out at.
int DpiOfMessage(unsigned long long wParam);

}  // namespace kestrune::ui::dpi
