#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellscalingapi.h>

#include "ui/dpi_scale.h"

// The screen's dots per inch, and the layout's lengths in its pixels. The layout gives every
// length at 96 dpi; a window scales them to the dpi of the screen it is on, at creation and
// whenever it moves to a screen of another dpi.
//
// How far the system lets the process do that depends on the system's version, and the
// awareness that the process got decides both where a window's dpi is read and how its frame
// (caption and border) is measured; the two must agree, or the client area comes out off its
// scaled size.
namespace ui::win32 {

// How the process scales its windows, as the system has it.
enum class TDpiAwareness {
  kUnaware,       // the system stretches a picture of every window made at 96 dpi
  kSystem,        // every window at the system's dpi, on every screen
  kPerMonitor,    // each window at its screen's dpi; the frame stays at the system's dpi
  kPerMonitorV2,  // each window at its screen's dpi, the frame too
};

// The system's calls about dpi, null where the system lacks one: newer versions added most of
// them. The program looks them up as it runs (SystemDpiCalls); a test fills in its own to play a
// system of each version.
struct TDpiCalls {
  // Asking for an awareness: Windows 10 1703, Windows 8.1 (shcore), Vista.
  decltype(&SetProcessDpiAwarenessContext) set_awareness_context;
  decltype(&SetProcessDpiAwareness) set_process_awareness;
  decltype(&SetProcessDPIAware) set_dpi_aware;
  // Reading the awareness that the process has: Windows 10 1607, Windows 8.1 (shcore), Vista.
  decltype(&GetThreadDpiAwarenessContext) thread_awareness_context;
  decltype(&AreDpiAwarenessContextsEqual) awareness_contexts_equal;
  decltype(&GetProcessDpiAwareness) process_awareness;
  decltype(&IsProcessDPIAware) is_dpi_aware;
  // Reading a window's dpi: Windows 10 1607, Windows 8.1 (shcore), every version.
  decltype(&GetDpiForWindow) dpi_for_window;
  decltype(&GetDpiForMonitor) dpi_for_monitor;
  int (*system_dpi)();
  // Measuring a frame: at a given dpi (Windows 10 1607), at the system's (every version).
  decltype(&AdjustWindowRectExForDpi) adjust_for_dpi;
  decltype(&AdjustWindowRectEx) adjust;
};

// This system's calls, looked up once. Thread-safe.
const TDpiCalls& SystemDpiCalls();

// Makes the process scale its windows itself, each to the dpi of its screen, instead of letting
// the system stretch a 96-dpi picture of them, which blurs every text: the best awareness that
// the system offers, frame included where it can. Before the process's first window. Answers the
// awareness that the process has afterwards, which may be one it had before (a process's
// awareness is set once).
TDpiAwareness MakeProcessDpiAware(const TDpiCalls& calls = SystemDpiCalls());

// The awareness that the process has; on the UI thread, that of the windows it makes.
TDpiAwareness ProcessDpiAwareness(const TDpiCalls& calls = SystemDpiCalls());

// The dpi of `window`: its screen's with a per-screen awareness, else the system's.
int WindowDpi(HWND window, TDpiAwareness awareness, const TDpiCalls& calls = SystemDpiCalls());
inline int WindowDpi(HWND window) {
  return WindowDpi(window, ProcessDpiAwareness());
}

// A system metric, such as an icon's size, as it is at `dpi`.
int SystemMetric(int index, int dpi);

// The size of a window of these styles whose client area is `client` pixels, at `dpi`: the frame
// at `dpi` where the system scales it (kPerMonitorV2), else at the system's dpi.
SIZE WindowSizeFor(SIZE client, DWORD style, DWORD ex_style, int dpi, TDpiAwareness awareness,
                   const TDpiCalls& calls = SystemDpiCalls());
inline SIZE WindowSizeFor(SIZE client, DWORD style, DWORD ex_style, int dpi) {
  return WindowSizeFor(client, style, ex_style, dpi, ProcessDpiAwareness());
}

}  // namespace ui::win32
