#pragma once

#include <windows.h>

#include <optional>

#include "ui/win32/grid/grid_contents.h"

// Where a grid and its cells are on the screen, as screen readers are told it through MSAA and
// UI Automation alike: in screen pixels, which the grid's view already is at its screen's dpi.
namespace ui::win32 {

// The whole grid: its window, border and scroll bars included. UI Automation's grid element is the
// window.
RECT GridOnScreen(const TGridContents& grid);
// The table alone: the client area, without the border and the scroll bars. MSAA's table is the
// window's client object, beside which the system answers for the frame and the scroll bars.
RECT TableOnScreen(const TGridContents& grid);
// The rectangle a cell is painted in; nullopt for a cell scrolled out of sight.
std::optional<RECT> CellOnScreen(const TGridContents& grid, TCell cell);

// What is at a point of the screen within `area` (GridOnScreen or TableOnScreen): nothing
// (nullopt), the grid itself (a nullopt cell: a grid line below the last row, the border, a scroll
// bar), or one of its cells.
struct TGridHit {
  std::optional<TCell> Cell;
};
std::optional<TGridHit> GridHitAt(const TGridContents& grid, POINT point, const RECT& area);

}  // namespace ui::win32
