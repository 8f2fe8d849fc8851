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

// Paints the grid's client area through an off-screen bitmap, so that nothing flickers.
void PaintGrid(HDC dc, const TGridPicture& picture);

}  // namespace ui::win32
