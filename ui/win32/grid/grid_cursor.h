#pragma once

namespace ui::win32 {

// A cell of a grid, by column and row.
struct TCell {
  int Col = 0;
  int Row = 0;
  bool operator==(const TCell&) const = default;
};

// A rectangle of cells, both corners included.
struct TCellRange {
  TCell TopLeft;
  TCell BottomRight;
};

// The current cell and the selected range of a grid whose first row and first column are fixed:
// both stay among the other cells, the normal ones. The selection is the rectangle between the
// current cell and its far corner, which moves when the selection is extended; without a normal
// cell there is neither.
class TGridCursor {
 public:
  // Keeps both cells within a grid of `cols` x `rows`. Once the grid has a normal cell and there
  // is no current cell yet, the first normal cell, (1, 1), becomes current.
  void Resize(int cols, int rows);

  bool HasCurrent() const { return has_current_; }
  TCell Current() const { return current_; }
  // The corner that moves: the current cell, unless the selection has been extended.
  TCell FarCorner() const { return far_corner_; }
  // The rectangle between the current cell and the far corner; only while there is a current
  // cell.
  TCellRange Selection() const;
  bool IsSelected(TCell cell) const;

  // Makes the normal cell nearest to `cell` current and the only one selected, or, with
  // `extend`, moves the selection's far corner there.
  void MoveTo(TCell cell, bool extend);

 private:
  TCell Clamp(TCell cell) const;

  int cols_ = 0;
  int rows_ = 0;
  bool has_current_ = false;
  TCell current_;
  TCell far_corner_;
};

}  // namespace ui::win32
