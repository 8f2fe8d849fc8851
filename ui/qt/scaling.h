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

#include "ui/dpi_scale.h"

namespace ui::qt {

// Before the application object exists. A rounding policy that the user sets in the environment
// (QT_SCALE_FACTOR_ROUNDING_POLICY) still takes precedence.
void ScaleByWholeDevicePixels();

// What a layout at 96 dpi is scaled by on the screen of `widget`.
TDpiScale LayoutScaling(const QWidget& widget);

}  // namespace ui::qt
