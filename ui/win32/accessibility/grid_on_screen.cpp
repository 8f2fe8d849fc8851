/*
 * Converts between the grid window's client pixels and the screen: rectangles go out to readers,
 * points come in for hit tests.
 */
#include "grid_on_screen.h"

namespace ui::win32 {

RECT GridOnScreen(const TGridContents& grid) {
  RECT rect{};
  GetWindowRect(grid.Window, &rect);
  return rect;
}

RECT TableOnScreen(const TGridContents& grid) {
  RECT rect{};
  GetClientRect(grid.Window, &rect);
  // Both corners go in one call, which keeps left below right even in a mirrored window.
  MapWindowPoints(grid.Window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::optional<RECT> CellOnScreen(const TGridContents& grid, TCell cell) {
  if (!grid.View.Shown(cell))
    return std::nullopt;
  const TGridView::TRect area = grid.View.CellRect(cell);
  RECT rect{area.Left, area.Top, area.Right, area.Bottom};
  MapWindowPoints(grid.Window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::optional<TGridHit> GridHitAt(const TGridContents& grid, POINT point, const RECT& area) {
  if (!PtInRect(&area, point))
    return std::nullopt;
  // Converted only after the test above, as `area` is in screen pixels.
  ScreenToClient(grid.Window, &point);
  return TGridHit{grid.View.CellAt(point.x, point.y)};
}

}  // namespace ui::win32
