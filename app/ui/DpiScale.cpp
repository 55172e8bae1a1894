#include "ui/DpiScale.h"

namespace kestrune::ui::dpi {

int MulDivRound(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long n = number, d = denominator;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const long long product = n * numerator;
  const long long rounded = product >= 0 ? (product + d / 2) / d : (product - d / 2) / d;
  return static_cast<int>(rounded);
}

int Scale(int px, int dpi) { return MulDivRound(px, dpi, kDesignDpi); }

int ScaleEdge(int px, int dpi, int unit, int base) {
  if (base <= 0) return Scale(px, dpi);
  return MulDivRound(Scale(px, dpi), unit > base ? unit : base, base);
}

Units LayoutUnits(int measured, int design96, int dpi) {
  const int base = design96 * dpi, unit = measured * kDesignDpi;
  return {unit > base ? unit : base, base};
}

Rect ScaleRow(const Rect& d, int dpi, int unitX, int baseX, int unitY, int baseY) {
  return {ScaleEdge(d.left, dpi, unitX, baseX), ScaleEdge(d.top, dpi, unitY, baseY),
          ScaleEdge(d.right, dpi, unitX, baseX), ScaleEdge(d.bottom, dpi, unitY, baseY)};
}

int FontHeight(int points, int dpi) { return -MulDivRound(points, dpi, 72); }

int Rescale(int px, int fromDpi, int toDpi) { return MulDivRound(px, toDpi, fromDpi); }

Rect ScaleWindowRect(const Rect& w, int fromDpi, int toDpi) {
  return {w.left, w.top, w.left + Rescale(w.Width(), fromDpi, toDpi), w.top + Rescale(w.Height(), fromDpi, toDpi)};
}

Rect PlaceInSuggested(const Rect& s, int width, int height) { return {s.left, s.top, s.left + width, s.top + height}; }

int DpiOfMessage(unsigned long long wParam) {
  const int y = static_cast<int>((wParam >> 16) & 0xFFFF);
  // Below a quarter of the design's or beyond eight times it no monitor exists.
  return y >= 24 && y <= 8 * kDesignDpi ? y : 0;
}

}  // namespace kestrune::ui::dpi
