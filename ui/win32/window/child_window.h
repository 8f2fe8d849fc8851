#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "dpi.h"
#include "ui/controls.h"
#include "window.h"

namespace ui::win32 {

// What a control creates its system window with.
struct TChildStyle {
  const wchar_t* WindowClass;
  DWORD Style;  // besides WS_CHILD | WS_VISIBLE
  DWORD ExStyle = 0;
};

// The system window behind one control: a child of the form's window, after the controls made
// before it in tab order, with the form's font, at its place scaled to the form's dpi (and again
// when that changes: kDpiChanged). The control sees its messages first (a subclass), before the
// window class does.
//
// The parent destroys it with itself; if the control goes first, it destroys it. UI thread only.
class TChildWindow {
 public:
  // Answers a message, or leaves it to the window class with nullopt.
  using THandler = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;

  TChildWindow(TWin32Window& parent, const TChildStyle& style, const TBounds& bounds,
               const std::wstring& text);
  ~TChildWindow();
  TChildWindow(const TChildWindow&) = delete;
  TChildWindow& operator=(const TChildWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  HFONT Font() const { return font_; }
  const TDpiScale& Scale() const { return scale_; }
  void SetHandler(THandler handler) { handler_ = std::move(handler); }

  // At 96 dpi, as the layout gives it.
  TBounds Bounds() const;
  bool Enabled() const { return IsWindowEnabled(hwnd_); }
  void SetEnabled(bool enabled);
  bool Focused() const { return GetFocus() == hwnd_; }

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR self);

  void ScaleTo(HFONT font, int dpi);

  HWND hwnd_ = nullptr;
  HFONT font_;
  TDpiScale scale_;
  TBounds bounds_;  // the layout's, at 96 dpi
  THandler handler_;
};

// A control interface implemented on a TChildWindow: the place and the enabled state come from
// the system window, the rest from the control itself.
template <class Control>
class TNativeControl : public Control {
 public:
  TBounds Bounds() const override { return window_.Bounds(); }
  bool Enabled() const override { return window_.Enabled(); }
  void SetEnabled(bool enabled) override { window_.SetEnabled(enabled); }
  bool Focused() const override { return window_.Focused(); }

 protected:
  TNativeControl(TWin32Window& parent, const TChildStyle& style, const TBounds& bounds,
                 const std::wstring& text = {})
      : window_(parent, style, bounds, text) {}

  TChildWindow window_;
};

}  // namespace ui::win32
