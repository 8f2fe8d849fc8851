/*
 * Keeps a selection as two cells clamped into the normal area and derives its rectangle on demand,
 * so no sorted copy has to be kept in step.
 */
#include "grid_cursor.h"

#include <algorithm>

namespace ui::win32 {

void TGridCursor::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  // Below two columns or rows Clamp would get an upper bound under its lower one, which std::clamp
  // leaves undefined; has_current_ is what keeps MoveTo from reaching it.
  if (cols_ < 2 || rows_ < 2) {
    has_current_ = false;
    return;
  }
  if (!has_current_)
    current_ = far_corner_ = {1, 1};
  has_current_ = true;
  current_ = Clamp(current_);
  far_corner_ = Clamp(far_corner_);
}

TCellRange TGridCursor::Selection() const {
  const auto [left, right] = std::minmax(current_.Col, far_corner_.Col);
  const auto [top, bottom] = std::minmax(current_.Row, far_corner_.Row);
  return {{left, top}, {right, bottom}};
}

bool TGridCursor::IsSelected(TCell cell) const {
  if (!has_current_)
    return false;
  const auto [top_left, bottom_right] = Selection();
  return cell.Col >= top_left.Col && cell.Col <= bottom_right.Col && cell.Row >= top_left.Row &&
         cell.Row <= bottom_right.Row;
}

void TGridCursor::MoveTo(TCell cell, bool extend) {
  if (!has_current_)
    return;
  far_corner_ = Clamp(cell);
  if (!extend)
    current_ = far_corner_;
}

TCell TGridCursor::Clamp(TCell cell) const {
  return {std::clamp(cell.Col, 1, cols_ - 1), std::clamp(cell.Row, 1, rows_ - 1)};
}

}  // namespace ui::win32
