#pragma once

#include <windows.h>

namespace ui::win32 {

// Posts `message` to `window`, the pump's wake-up; returns whether it is in the queue. It is not
// when the queue of the window's thread is full (by default at 10,000 posted messages). In a file
// of its own, so that a test program can link one that fails on demand in its place. Thread-safe.
bool PostWakeUp(HWND window, UINT message);

}  // namespace ui::win32
