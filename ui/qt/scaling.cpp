/*
 * Splits the screen's scale between Qt and the layouts.
 */
#include "scaling.h"

#include <QGuiApplication>

namespace ui::qt {

void ScaleByWholeDevicePixels() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

TDpiScale LayoutScaling(const QWidget& widget) {
  // The vertical dpi scales widths too, as in TStringGridWidget.
  return TDpiScale(widget.logicalDpiY());
}

}  // namespace ui::qt
