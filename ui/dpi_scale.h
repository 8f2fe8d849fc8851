#pragma once

#include "controls.h"

namespace ui {

// The dots per inch that every place, size and font height of a layout is given at.
inline constexpr int kLayoutDpi = 96;

// Lengths at 96 dpi in the pixels of one dpi: times dpi/96, rounded to the nearest pixel, halves
// away from zero, as Win32's MulDiv rounds. A rectangle's edges are scaled rather than its size,
// so that controls that meet at 96 dpi meet at every dpi, and the gaps between them keep their
// proportions. Each toolkit scales its windows with it.
class TDpiScale {
 public:
  explicit TDpiScale(int dpi = kLayoutDpi) : dpi_(dpi) {}

  int Dpi() const { return dpi_; }
  int Scaled(int length) const { return Rounded(length, dpi_, kLayoutDpi); }
  TBounds Scaled(const TBounds& bounds) const;
  // Back to 96 dpi: exact for whatever Scaled gave, at any dpi from 96 up.
  int Unscaled(int pixels) const { return Rounded(pixels, kLayoutDpi, dpi_); }
  TBounds Unscaled(const TBounds& bounds) const;

 private:
  // value * numerator / denominator, to the nearest whole number, halves away from zero.
  static int Rounded(int value, int numerator, int denominator);

  int dpi_;
};

}  // namespace ui
