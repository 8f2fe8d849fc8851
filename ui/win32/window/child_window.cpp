#include "child_window.h"

#include <commctrl.h>

#include <system_error>

#include "guarded.h"

namespace ui::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;

}  // namespace

TChildWindow::TChildWindow(TWin32Window& parent, const TChildStyle& style, const TBounds& bounds,
                           const std::wstring& text)
    : font_(parent.Font()), scale_(parent.Scale()), bounds_(bounds) {
  const auto id = static_cast<INT_PTR>(parent.NextControlId());
  const TBounds place = scale_.Scaled(bounds);
  hwnd_ = CreateWindowExW(style.ExStyle, style.WindowClass, text.c_str(),
                          WS_CHILD | WS_VISIBLE | style.Style, place.Left, place.Top, place.Width,
                          place.Height, parent.Handle(), reinterpret_cast<HMENU>(id),
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "cannot create a control");
  SetWindowSubclass(hwnd_, &TChildWindow::SubclassProc, kSubclassId,
                    reinterpret_cast<DWORD_PTR>(this));
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

TChildWindow::~TChildWindow() {
  if (!hwnd_)
    return;  // gone with its parent
  // No message may reach the control while it is being destroyed.
  RemoveWindowSubclass(hwnd_, &TChildWindow::SubclassProc, kSubclassId);
  DestroyWindow(hwnd_);
}

TBounds TChildWindow::Bounds() const {
  RECT rect{};
  GetWindowRect(hwnd_, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&rect), 2);
  return scale_.Unscaled(
      TBounds{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
}

void TChildWindow::SetEnabled(bool enabled) {
  // The system would leave the focus with no window at all, and then Tab would reach no control
  // until the user clicked one.
  if (!enabled && Focused()) {
    const HWND next = GetNextDlgTabItem(GetParent(hwnd_), hwnd_, FALSE);
    if (next && next != hwnd_)
      SetFocus(next);
  }
  EnableWindow(hwnd_, enabled);
}

void TChildWindow::ScaleTo(HFONT font, int dpi) {
  font_ = font;
  scale_ = TDpiScale(dpi);
  const TBounds place = scale_.Scaled(bounds_);
  SetWindowPos(hwnd_, nullptr, place.Left, place.Top, place.Width, place.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

LRESULT CALLBACK TChildWindow::SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR, DWORD_PTR self_data) {
  auto* self = reinterpret_cast<TChildWindow*>(self_data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &TChildWindow::SubclassProc, kSubclassId);
    self->hwnd_ = nullptr;
  }
  const auto by_default = [&] { return DefSubclassProc(hwnd, message, wparam, lparam); };
  // The place and the font first; the control's handler then rescales what it measures itself.
  if (message == kDpiChanged)
    self->ScaleTo(reinterpret_cast<HFONT>(wparam), static_cast<int>(lparam));
  if (!self->handler_)
    return by_default();
  const auto handle = [&] {
    const std::optional<LRESULT> answer = self->handler_(message, wparam, lparam);
    return answer ? *answer : by_default();
  };
  return Guarded(handle, by_default);
}

}  // namespace ui::win32
