#pragma once

#include <windows.h>

#include "ui/dpi_scale.h"

// The screen's dots per inch, and the layout's lengths in its pixels. The layout gives every
// length at 96 dpi; a window scales them to the dpi of the screen it is on, at creation and
// whenever it moves to a screen of another dpi.
namespace ui::win32 {

// Makes the process scale its windows itself, each to the dpi of its screen, instead of letting
// the system stretch a 96-dpi picture of them, which blurs every text. Before the process's
// first window. Older systems get the nearest they know: every window at the system's dpi.
void MakeProcessDpiAware();

// The dpi of the screen that `window` is on.
int WindowDpi(HWND window);

// A system metric, such as an icon's size, as it is at `dpi`.
int SystemMetric(int index, int dpi);

// The size of a window of these styles whose client area is `client` pixels, at `dpi`.
SIZE WindowSizeFor(SIZE client, DWORD style, DWORD ex_style, int dpi);

}  // namespace ui::win32
