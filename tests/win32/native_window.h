#pragma once

#include <windows.h>

#include <memory>
#include <ostream>
#include <string>

#include "uFrmMain.h"
#include "ui/toolkit.h"

// The program's main window, made as the program makes it (the pump first, then the form) and
// shown, seen from outside as the system sees it: its system window and those of its controls,
// found by their window class and text, as a user's tool would find them. UI thread only.
class NativeWindow {
 public:
  NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  TFrmMain& Form() { return *form_; }
  HWND Handle() const { return form_handle_; }

  HWND lblProcess() const { return label_; }
  HWND memMsg() const { return msg_memo_; }
  HWND memInfo() const { return info_memo_; }
  HWND sgNums() const { return grid_; }
  HWND btnWork() const { return button_; }
  // The control's name, for messages; "none" for null, "other" for a window not listed above.
  std::string NameOf(HWND control) const;

 private:
  void FindControls();

  std::unique_ptr<ui::TUiCallPump> pump_;
  ui::TFormPtr<TFrmMain> form_;  // after the pump, so destroyed before it
  HWND form_handle_ = nullptr;
  HWND label_ = nullptr;
  HWND msg_memo_ = nullptr;
  HWND info_memo_ = nullptr;
  HWND grid_ = nullptr;
  HWND button_ = nullptr;
};

// The two ways in which a grid goes while a screen reader may still hold what it answered: the
// whole window freed, or only the grid's system window destroyed (the grid itself lives on).
struct GridEnd {
  const char* what;
  void (*end)(std::unique_ptr<NativeWindow>& window);
};
inline const GridEnd kGridEnds[] = {
    {"the window freed", [](std::unique_ptr<NativeWindow>& window) { window.reset(); }},
    {"the grid's window destroyed",
     [](std::unique_ptr<NativeWindow>& window) { DestroyWindow(window->sgNums()); }},
};

// A window's place and size in its parent's client area, from the system's own record.
ui::TBounds PlaceInParent(HWND window);

// A window's text, as UTF-16.
std::wstring TextOf(HWND window);

// Lets the loop handle every message already waiting, and whatever handling them posts, however
// long the thread waits to be scheduled: no message is left when this returns.
void HandleWaitingMessages();

// The width of `text` and the height of a line in the control's own font, as the system measures
// them.
SIZE TextExtent(HWND control, const std::wstring& text);

namespace ui {
// For GoogleTest's messages.
void PrintTo(const TBounds& bounds, std::ostream* out);
}  // namespace ui
