/*
 * Converts lengths and rectangles between layout pixels and a screen's pixels, all through one
 * integer rounding.
 */
#include "dpi_scale.h"

#include <cstdlib>

namespace ui {

int TDpiScale::Rounded(int value, int numerator, int denominator) {
  // In 64 bits: a length times a dpi may not fit in 32.
  const long long product = static_cast<long long>(std::abs(value)) * numerator;
  // Adding half the denominator rounds to nearest: 5 at 144 dpi is (720 + 48) / 96 = 8, and -5
  // gives -8.
  const int magnitude = static_cast<int>((product + denominator / 2) / denominator);
  return value < 0 ? -magnitude : magnitude;
}

// At 120 dpi, Left 2 and Width 2 give edges 3 and 5, so a neighbour at 4 starts exactly at 5.
TBounds TDpiScale::Scaled(const TBounds& bounds) const {
  const int left = Scaled(bounds.Left);
  const int top = Scaled(bounds.Top);
  return {left, top, Scaled(bounds.Left + bounds.Width) - left,
          Scaled(bounds.Top + bounds.Height) - top};
}

TBounds TDpiScale::Unscaled(const TBounds& bounds) const {
  const int left = Unscaled(bounds.Left);
  const int top = Unscaled(bounds.Top);
  return {left, top, Unscaled(bounds.Left + bounds.Width) - left,
          Unscaled(bounds.Top + bounds.Height) - top};
}

}  // namespace ui
