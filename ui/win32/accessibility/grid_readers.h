#pragma once

#include <windows.h>

#include <optional>
#include <utility>

#include "msaa/grid_accessible.h"
#include "uia/grid_automation.h"

namespace ui::win32 {

// A grid's screen readers of both kinds: what MSAA readers get (TGridAccessible) and what UI
// Automation clients get (TGridAutomation), each made at its first reader's request. The grid
// hands it the messages by which readers ask for them, tells it of each change, and lets go of
// the grid through it when its window is destroyed. UI thread only, like the grid.
class TGridReaders {
 public:
  explicit TGridReaders(TGridAutomationHost host) : host_(std::move(host)) {}

  // The answer to WM_GETOBJECT for the client area (MSAA) or for UI Automation's root, and to
  // kGetGridAutomation; nullopt for any other message or object (the frame, the scroll bars: the
  // system's).
  std::optional<LRESULT> Answer(UINT message, WPARAM wparam, LPARAM lparam);
  // Tells readers of a change: MSAA's event, and what UI Automation clients hear of it.
  void Notify(DWORD event, TCell cell) const;
  // The selection has grown or shrunk at its far corner, `far_corner`.
  void NotifySelectionWithin(TCell far_corner) const;
  // Other cells: what readers knew of the table is out of date.
  void NotifyReorder() const;
  // A reader that still holds either object learns that the table is gone.
  void Disconnect();

 private:
  LRESULT AnswerAccessibility(WPARAM wparam);
  LRESULT AnswerAutomation(WPARAM wparam, LPARAM lparam);
  TGridAutomation& Automation();

  TGridAutomationHost host_;
  TGridAccessiblePtr accessible_;  // null until an MSAA reader first asks
  TGridAutomationPtr automation_;  // null until a UI Automation client, or a test, first asks
};

}  // namespace ui::win32
