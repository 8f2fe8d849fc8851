#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "ui/toolkit.h"

namespace ui::win32 {

// A parent's message to one of its controls: a WM_COMMAND notification that the control sent,
// handed back to it with the same parameters, so that each control answers its own notifications.
inline constexpr UINT kReflectedCommand = WM_APP + 1;
// The same for WM_DRAWITEM: an owner-drawn control draws itself.
inline constexpr UINT kReflectedDrawItem = WM_APP + 2;

// The top-level window behind a ui::TForm: a window of our own class with the application's icon,
// its own taskbar button and the form's font, which its controls share.
//
// Closing it only ends the message loop (the quit message): the window lives on, hidden by its
// form, until the form is freed, so that the form's teardown still finds every control. UI thread
// only.
class TWin32Window final : public TWindow {
 public:
  explicit TWin32Window(const TFormLayout& layout);
  ~TWin32Window() override;

  rt::String Caption() const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void Show() override;
  void Hide() override;
  bool Visible() const override;

  HWND Handle() const { return hwnd_; }
  HFONT Font() const { return font_.get(); }
  // The identifier of the next control, in the order of creation.
  int NextControlId() { return ++control_count_; }

  // Whether `window` is such a form: the message loop gives the keyboard navigation of dialogs
  // (Tab, Shift+Tab, arrows between buttons) to forms only.
  static bool IsForm(HWND window);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void FocusControl();

  struct TFontFree {
    void operator()(HFONT font) const { DeleteObject(font); }
  };
  // Declared first, so deleted last: after the windows that use it are gone.
  std::unique_ptr<std::remove_pointer_t<HFONT>, TFontFree> font_;
  HWND hwnd_ = nullptr;
  HWND focused_control_ = nullptr;  // the control that had the focus when the window lost it
  bool shown_before_ = false;
  int control_count_ = 0;
};

}  // namespace ui::win32
