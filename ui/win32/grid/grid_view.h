#pragma once

#include <optional>

#include "grid_cursor.h"

namespace ui::win32 {

// Where a grid's cells stand in its client area: the fixed row and column always at the top and
// the left, then the normal ones from the first shown, each cell ColWidth x RowHeight with a grid
// line of kLineWidth right of it and below it. Pixels of the screen.
struct TGridView {
  // A cell's default size at 96 dpi, which a grid scales to its screen's.
  static constexpr int kDefaultColWidth = 64;
  static constexpr int kDefaultRowHeight = 24;
  // One pixel at every dpi: a scaled line would come out 1 or 2 pixels wide, line by line.
  static constexpr int kLineWidth = 1;

  int ColWidth = kDefaultColWidth;
  int RowHeight = kDefaultRowHeight;
  int Cols = 0;
  int Rows = 0;
  int LeftCol = 1;  // the first normal column shown
  int TopRow = 1;   // the first normal row shown
  int ClientWidth = 0;
  int ClientHeight = 0;

  struct TRect {
    int Left;
    int Top;
    int Right;  // exclusive, the cell without its grid line
    int Bottom;
  };

  int ColPitch() const { return ColWidth + kLineWidth; }
  int RowPitch() const { return RowHeight + kLineWidth; }

  bool Shown(TCell cell) const;
  // The cell's own area, without its grid lines; only for a shown cell.
  TRect CellRect(TCell cell) const;
  // The shown cell at a point of the client area, if any.
  std::optional<TCell> CellAt(int x, int y) const;
  // The shown normal cell nearest to a point, also one outside the client area (a drag).
  std::optional<TCell> NearestNormalCell(int x, int y) const;

  // How many normal columns and rows fit whole beside the fixed ones; at least one.
  int PageCols() const;
  int PageRows() const;
  // The largest first shown column and row that still fill the page.
  int MaxLeftCol() const;
  int MaxTopRow() const;
  // The first shown column and row moved as little as possible to show `cell` whole.
  int LeftColShowing(int col) const;
  int TopRowShowing(int row) const;
};

}  // namespace ui::win32
