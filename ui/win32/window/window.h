#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "dpi.h"
#include "messages.h"
#include "ui/run_announcements.h"
#include "ui/toolkit.h"

namespace ui::win32 {

// The top-level window behind a ui::TForm: a window of our own class with the application's icon,
// its own taskbar button and the form's font, which its controls share. Its client size, its
// font and its icons are scaled to the dpi of its screen, and so are its controls.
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
  // From the layout's 96 dpi to the dpi of the window's screen.
  const TDpiScale& Scale() const { return scale_; }
  // The identifier of the next control, in the order of creation.
  int NextControlId() { return kFirstControlId + control_count_++; }

  // What readers hear unasked as the window's work starts and as it ends
  // (ui/run_announcements.h): its buttons and labels tell it here what they do.
  void ButtonEnabledChanged(bool enabled);
  void LabelChanged();

  // Whether `window` is such a form: the message loop gives the keyboard navigation of dialogs
  // (Tab, Shift+Tab, arrows between buttons) to forms only.
  static bool IsForm(HWND window);
  // The window of the first form while it exists, else null: the owner of the program's message
  // boxes, whether or not the program is in front.
  static HWND MainWindow() { return main_window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void FocusControl();
  LRESULT DefaultButtonId() const;
  void ScaleTo(int dpi);
  // The window's size when its client area has the layout's size at `dpi`.
  SIZE SizeAt(int dpi) const;
  void OnDpiChanged(int dpi, const RECT& suggested);
  void AnnounceLabels() const;

  struct TFontFree {
    void operator()(HFONT font) const { DeleteObject(font); }
  };
  using TFontPtr = std::unique_ptr<std::remove_pointer_t<HFONT>, TFontFree>;
  struct TIconFree {
    void operator()(HICON icon) const { DestroyIcon(icon); }
  };
  using TIconPtr = std::unique_ptr<std::remove_pointer_t<HICON>, TIconFree>;
  // Gives the window `icon` and frees the one it had, which the window no longer shows.
  void SetIcon(WPARAM which, TIconPtr icon, TIconPtr& held);

  SIZE layout_client_;  // at 96 dpi
  std::wstring font_name_;
  int font_height_;  // at 96 dpi
  TDpiScale scale_;
  // Declared before the window, so deleted after it and the controls that use them are gone.
  TFontPtr font_;
  TIconPtr large_icon_;
  TIconPtr small_icon_;
  HWND hwnd_ = nullptr;
  HWND focused_control_ = nullptr;  // the control that had the focus when the window lost it
  bool shown_before_ = false;
  TRunAnnouncements announcements_;
  // Above the command ids the system reserves (IDOK = 1, IDCANCEL = 2, ...): the message loop's
  // dialog navigation turns Enter and Esc into those commands, which must reach no control.
  static constexpr int kFirstControlId = 100;
  int control_count_ = 0;
  static inline HWND main_window_ = nullptr;  // UI thread only, as every window
};

}  // namespace ui::win32
