#pragma once

#include <windows.h>

namespace ui::win32 {

// Holds a control's drawing off while it changes, so that it draws nothing inside the call that
// changes it: the next paint draws it once, text, frame and scroll bars, as it now stands.
//
// The default window procedure's WM_SETREDRAW is asked directly: it hides the window from drawing
// (the visible flag cleared, without a message), so that whatever the control draws meanwhile
// falls on nothing, its scroll bars included. The common controls' edit answers WM_SETREDRAW
// itself, and its scroll bars are still redrawn at once, twice for every line that goes in.
// What the control invalidated meanwhile was dropped: the whole window is invalidated again.
class THeldRedraw {
 public:
  explicit THeldRedraw(HWND hwnd) : hwnd_(hwnd) { DefWindowProcW(hwnd_, WM_SETREDRAW, FALSE, 0); }
  ~THeldRedraw() {
    DefWindowProcW(hwnd_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  THeldRedraw(const THeldRedraw&) = delete;
  THeldRedraw& operator=(const THeldRedraw&) = delete;

 private:
  HWND hwnd_;
};

}  // namespace ui::win32
