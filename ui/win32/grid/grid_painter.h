#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <uxtheme.h>

#include <vector>

#include "grid_cursor.h"
#include "grid_view.h"
#include "runtime/conversions.h"
#include "ui/win32/window/dpi.h"

namespace ui::win32 {

// What a grid shows, as of one paint.
struct TGridPicture {
  const TGridView& View;
  const TGridCursor& Cursor;
  const std::vector<rt::String>& Cells;  // row by row, View.Cols to a row
  HTHEME HeaderTheme;                    // null where visual styles are off
  HFONT Font;
  TDpiScale Scale;  // for the margins around the texts
  bool Focused;
};

// Paints the part of the grid's client area in `area` (a paint's rectangle) through an off-screen
// bitmap of that part, so that nothing flickers, and copies only it to `dc`.
void PaintGrid(HDC dc, const TGridPicture& picture, const RECT& area);

}  // namespace ui::win32
