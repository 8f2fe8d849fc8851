#pragma once

#include <windows.h>

namespace ui::win32 {

// Every window message of our own, numbered in this one list, so that no two share a number: a
// window that is sent one meant for a window of another class of ours then takes it for none of
// its own, where with a shared number it would do what its own message asks. Each is private to
// the program (WM_APP and after), and sent or posted only within it.
enum : UINT {
  // The UI-call pump's wake-up, posted to its window: the calls onto the UI thread run.
  kRunPending = WM_APP,
  // Sent, not posted, to the pump's window when the wake-up could not be posted: arms the retry
  // timer.
  kArmRetry,
  // A parent's message to one of its controls: a WM_COMMAND notification that the control sent,
  // handed back to it with the same parameters, so that each control answers its own
  // notifications.
  kReflectedCommand,
  // The same for WM_DRAWITEM: an owner-drawn control draws itself.
  kReflectedDrawItem,
  // A parent's message to each of its controls when it has moved to a screen of another dpi: the
  // new font (the wparam) and the new dpi (the lparam). Each control takes its place and size at
  // that dpi, and whatever else it measures.
  kDpiChanged,
  // For tests only: the grid's private message behind for_tests::GridAutomationOf
  // (accessibility/grid_readers_for_tests.h); answered only to the grid's own thread.
  kGetGridAutomation,
};

}  // namespace ui::win32
