#pragma once

namespace ui::win32 {

// The name of the grid's window class (string_grid.cpp registers it), by which the test driver
// and the tests, in the program and from another process, find the grid among the system's
// controls.
inline constexpr wchar_t kGridClassName[] = L"CalvendraStringGrid";

}  // namespace ui::win32
