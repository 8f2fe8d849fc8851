#pragma once

#include <windows.h>

// The part of a screen that windows may use: the screen less the taskbar and other bars docked
// to its edges. A window opened where the system chose may reach past it once scaled to a high
// dpi, and a window whose caption is out of reach cannot be moved back.
namespace ui::win32 {

// The work area of the screen that most of `window` is on.
RECT WorkAreaOf(HWND window);

// `window` moved, at its size, to lie inside `work`. Along an edge where it is too long to fit,
// its left or top edge is placed on the work area's, so that its caption stays in reach.
RECT PlacedInside(const RECT& window, const RECT& work);

}  // namespace ui::win32
