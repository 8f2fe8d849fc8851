#include "work_area.h"

#include <algorithm>

namespace ui::win32 {
namespace {

// Where a span of `length` starting at `start` starts once inside [low, high): pulled back from
// past the far end first, so that the near end wins when it is too long for both.
LONG StartInside(LONG start, LONG length, LONG low, LONG high) {
  return std::max(low, std::min(start, high - length));
}

}  // namespace

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

RECT PlacedInside(const RECT& window, const RECT& work) {
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  const LONG left = StartInside(window.left, width, work.left, work.right);
  const LONG top = StartInside(window.top, height, work.top, work.bottom);
  return {left, top, left + width, top + height};
}

}  // namespace ui::win32
