#include "grid_painter.h"

#include <vssym32.h>

namespace ui::win32 {
namespace {

void Fill(HDC dc, int left, int top, int right, int bottom, int color) {
  const RECT rect{left, top, right, bottom};
  FillRect(dc, &rect, GetSysColorBrush(color));
}

// The cell's background and the colour of its text. Fixed cells look like column headers; the
// current cell of a focused grid is marked by its focus rectangle instead of the highlight.
int PaintBackground(HDC dc, const TGridPicture& picture, TCell cell, const RECT& rect) {
  if (cell.Col == 0 || cell.Row == 0) {
    if (picture.HeaderTheme)
      DrawThemeBackground(picture.HeaderTheme, dc, HP_HEADERITEM, HIS_NORMAL, &rect, nullptr);
    else
      FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    return COLOR_BTNTEXT;
  }
  const bool marked = picture.Focused && cell == picture.Cursor.Current();
  const bool highlighted = picture.Cursor.IsSelected(cell) && !marked;
  FillRect(dc, &rect, GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  return highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
}

void PaintCell(HDC dc, const TGridPicture& picture, TCell cell, int text_height) {
  const TGridView::TRect area = picture.View.CellRect(cell);
  const RECT rect{area.Left, area.Top, area.Right, area.Bottom};
  SetTextColor(dc, GetSysColor(PaintBackground(dc, picture, cell, rect)));
  // On one line, left-aligned: themed cells centre it vertically (rounded towards zero).
  const int margin = picture.Scale.Scaled(2);
  const int x = rect.left + (picture.HeaderTheme ? picture.Scale.Scaled(6) : margin);
  const int y =
      rect.top + (picture.HeaderTheme ? (picture.View.RowHeight - text_height) / 2 : margin);
  const rt::String& text = picture.Cells[cell.Row * picture.View.Cols + cell.Col];
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &rect, reinterpret_cast<const wchar_t*>(text.c_str()),
              static_cast<UINT>(text.size()), nullptr);
  if (picture.Focused && cell == picture.Cursor.Current())
    DrawFocusRect(dc, &rect);
  const int line = cell.Col == 0 || cell.Row == 0 ? COLOR_3DSHADOW : COLOR_3DLIGHT;
  Fill(dc, rect.right, rect.top, rect.right + 1, rect.bottom + 1, line);
  Fill(dc, rect.left, rect.bottom, rect.right, rect.bottom + 1, line);
}

// Whether the cell's area, with its grid lines, meets `area`.
bool Meets(const TGridView& view, TCell cell, const RECT& area) {
  const TGridView::TRect rect = view.CellRect(cell);
  return rect.Left < area.right && rect.Right + TGridView::kLineWidth > area.left &&
         rect.Top < area.bottom && rect.Bottom + TGridView::kLineWidth > area.top;
}

// Only the cells that meet `area`: a themed header cell costs far more to draw than its pixels,
// and a run changes one cell at a time.
void PaintCells(HDC dc, const TGridPicture& picture, const RECT& area) {
  const TGridView& view = picture.View;
  Fill(dc, area.left, area.top, area.right, area.bottom, COLOR_WINDOW);
  const HGDIOBJ old_font = SelectObject(dc, picture.Font);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The fixed row and column first, then the normal ones from the first shown, while in sight.
  for (int row = 0; row < view.Rows; row = row == 0 ? view.TopRow : row + 1) {
    if (view.CellRect({0, row}).Top >= view.ClientHeight)
      break;
    for (int col = 0; col < view.Cols; col = col == 0 ? view.LeftCol : col + 1) {
      if (view.CellRect({col, row}).Left >= view.ClientWidth)
        break;
      if (Meets(view, {col, row}, area))
        PaintCell(dc, picture, {col, row}, metrics.tmHeight);
    }
  }
  SelectObject(dc, old_font);
}

}  // namespace

void PaintGrid(HDC dc, const TGridPicture& picture, const RECT& asked) {
  RECT area{};
  const RECT client{0, 0, picture.View.ClientWidth, picture.View.ClientHeight};
  if (!IntersectRect(&area, &asked, &client))
    return;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // The bitmap covers the area alone; its origin is moved so that cells paint at their places.
  const HDC buffer = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ old_bitmap = SelectObject(buffer, bitmap);
  SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
  PaintCells(buffer, picture, area);
  BitBlt(dc, area.left, area.top, width, height, buffer, area.left, area.top, SRCCOPY);
  SelectObject(buffer, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(buffer);
}

}  // namespace ui::win32
