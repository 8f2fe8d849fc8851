// How the windows on Qt follow the screen's resolution (Xft.dpi on X11, the output's scale on
// Wayland).
//
// Qt scales a window by the screen's dpi over 96 on its own, as a device pixel ratio. At a
// fractional ratio (1.25, 1.5) its logical pixels fall between device pixels: lines come out one
// or two pixels wide, alternating, and frames lose edges. So Qt takes only the whole part of that
// ratio (1, 2, 3), which keeps every logical pixel a square of whole device pixels, and leaves the
// rest in the screen's logical dpi, which each window scales its 96-dpi layout by itself. At
// 144 dpi the ratio is 1 and the window scales by 1.5; at 192 dpi the ratio is 2 and the window
// keeps its layout as it is.
#pragma once

#include <QWidget>

#include "ui/controls.h"

namespace ui::qt {

inline constexpr int kLayoutDpi = 96;

// Lengths at 96 dpi in the logical pixels of one dpi: times dpi/96, rounded to the nearest pixel,
// halves away from zero, as the Win32 toolkit rounds. A rectangle's edges are scaled rather than
// its size, so that controls that meet at 96 dpi meet at every dpi.
class TScaling {
 public:
  explicit TScaling(int dpi) : dpi_(dpi) {}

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

// Before the application object exists. A rounding policy that the user sets in the environment
// (QT_SCALE_FACTOR_ROUNDING_POLICY) still takes precedence.
void ScaleByWholeDevicePixels();

// What a layout at 96 dpi is scaled by on the screen of `widget`.
TScaling LayoutScaling(const QWidget& widget);

}  // namespace ui::qt
