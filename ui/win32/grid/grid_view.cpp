/*
 * Converts between cells and client pixels by arithmetic on the pitch, the cell size plus its
 * line. Slot 0 of an axis is the fixed cell and slot 1 the first shown, so the scroll position
 * enters only as an offset. Nothing here changes the view; callers store a returned first column
 * or row themselves.
 */
#include "grid_view.h"

#include <algorithm>

namespace ui::win32 {
namespace {

// The column (or row) at `offset` pixels along an axis whose first cell is fixed and whose
// following cells start at `first_shown`; -1 before the first cell.
int IndexAt(int offset, int pitch, int first_shown) {
  if (offset < 0)
    return -1;
  const int slot = offset / pitch;
  // At pitch 65 with first_shown 5, offset 140 falls in slot 2, hence column 6.
  return slot == 0 ? 0 : first_shown + slot - 1;
}

int PageOf(int client, int pitch) {
  // The fixed cell's pitch comes off first: 400 pixels at pitch 65 leave 335, so 5 fit.
  return std::max(1, (client - pitch) / pitch);
}

int FirstShowing(int index, int first_shown, int page) {
  if (index < first_shown)
    return index;
  // A page of 4 from 3 shows 3 to 6; index 8 gives 5, which makes 8 the last whole one.
  if (index >= first_shown + page)
    return index - page + 1;
  return first_shown;
}

}  // namespace

bool TGridView::Shown(TCell cell) const {
  const bool col = cell.Col == 0 || (cell.Col >= LeftCol && cell.Col < Cols);
  const bool row = cell.Row == 0 || (cell.Row >= TopRow && cell.Row < Rows);
  return col && row && cell.Col >= 0 && cell.Row >= 0;
}

TGridView::TRect TGridView::CellRect(TCell cell) const {
  const int left = cell.Col == 0 ? 0 : (cell.Col - LeftCol + 1) * ColPitch();
  const int top = cell.Row == 0 ? 0 : (cell.Row - TopRow + 1) * RowPitch();
  return {left, top, left + ColWidth, top + RowHeight};
}

std::optional<TCell> TGridView::CellAt(int x, int y) const {
  const TCell cell{IndexAt(x, ColPitch(), LeftCol), IndexAt(y, RowPitch(), TopRow)};
  if (x >= ClientWidth || y >= ClientHeight || !Shown(cell))
    return std::nullopt;
  return cell;
}

std::optional<TCell> TGridView::NearestNormalCell(int x, int y) const {
  if (Cols < 2 || Rows < 2)
    return std::nullopt;
  // Stops at the last cell that fits whole, so LeftColShowing and TopRowShowing leave the view
  // unmoved for the result.
  const int last_col = std::min(Cols - 1, LeftCol + PageCols() - 1);
  const int last_row = std::min(Rows - 1, TopRow + PageRows() - 1);
  const int col = IndexAt(std::clamp(x, 0, ClientWidth - 1), ColPitch(), LeftCol);
  const int row = IndexAt(std::clamp(y, 0, ClientHeight - 1), RowPitch(), TopRow);
  return TCell{std::clamp(col, LeftCol, last_col), std::clamp(row, TopRow, last_row)};
}

int TGridView::PageCols() const {
  return PageOf(ClientWidth, ColPitch());
}

int TGridView::PageRows() const {
  return PageOf(ClientHeight, RowPitch());
}

int TGridView::MaxLeftCol() const {
  return std::max(1, Cols - PageCols());
}

int TGridView::MaxTopRow() const {
  return std::max(1, Rows - PageRows());
}

int TGridView::LeftColShowing(int col) const {
  return FirstShowing(col, LeftCol, PageCols());
}

int TGridView::TopRowShowing(int row) const {
  return FirstShowing(row, TopRow, PageRows());
}

}  // namespace ui::win32
