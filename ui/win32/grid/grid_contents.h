#pragma once

#include <windows.h>

#include <vector>

#include "grid_cursor.h"
#include "grid_view.h"
#include "runtime/conversions.h"

namespace ui::win32 {

// What a grid shows a screen reader. The grid owns all of it; these only look.
struct TGridContents {
  HWND Window;
  const TGridView& View;
  const TGridCursor& Cursor;
  const std::vector<rt::String>& Cells;  // row by row, View.Cols to a row
};

}  // namespace ui::win32
