#include "scaling.h"

#include <QGuiApplication>
#include <cstdlib>

namespace ui::qt {

int TScaling::Rounded(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(std::abs(value)) * numerator;
  const int magnitude = static_cast<int>((product + denominator / 2) / denominator);
  return value < 0 ? -magnitude : magnitude;
}

TBounds TScaling::Scaled(const TBounds& bounds) const {
  const int left = Scaled(bounds.Left);
  const int top = Scaled(bounds.Top);
  return {left, top, Scaled(bounds.Left + bounds.Width) - left,
          Scaled(bounds.Top + bounds.Height) - top};
}

TBounds TScaling::Unscaled(const TBounds& bounds) const {
  const int left = Unscaled(bounds.Left);
  const int top = Unscaled(bounds.Top);
  return {left, top, Unscaled(bounds.Left + bounds.Width) - left,
          Unscaled(bounds.Top + bounds.Height) - top};
}

void ScaleByWholeDevicePixels() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

TScaling LayoutScaling(const QWidget& widget) {
  return TScaling(widget.logicalDpiY());
}

}  // namespace ui::qt
