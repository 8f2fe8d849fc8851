/*
 * Creates the form, finds its child windows and shows it, returning from the constructor only once
 * some window of the thread has the focus. The handles are collected once, before the form is
 * shown, and the accessors hand out those stored values. The free functions keep no state and ask
 * the system afresh at each call.
 */
#include "native_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "ui/test_driver.h"
#include "ui/win32/grid/grid_class.h"
#include "ui/win32/window/window.h"

namespace {

constexpr std::chrono::seconds kLimit{10};

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  // The enumeration finishes before this call returns, so passing a pointer to the local vector is
  // sound. It also descends into children of children.
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM found) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

}  // namespace

NativeWindow::NativeWindow()
    : pump_(std::make_unique<ui::TUiCallPump>()), form_(ui::TForm::CreateForm<TFrmMain>()) {
  // The cast to a reference throws std::bad_cast if the form's window is not a Win32 one.
  form_handle_ = dynamic_cast<ui::win32::TWin32Window&>(form_->Window()).Handle();
  FindControls();
  form_->Show();
  // Shown and activated: the first control in tab order has the focus.
  if (!toolkit_driver::PumpUntil([this] { return GetFocus() != nullptr; }, kLimit))
    throw std::runtime_error("the shown window never got the focus");
}

// Both memos have the class Edit, so their initial text tells them apart: one starting with
// "memInfo" is the info memo, any other the message memo. A control that is not found keeps its
// null handle.
void NativeWindow::FindControls() {
  for (const HWND child : ChildrenOf(form_handle_)) {
    const std::wstring name = ClassOf(child);
    const std::wstring text = TextOf(child);
    if (_wcsicmp(name.c_str(), L"Static") == 0)
      label_ = child;
    else if (_wcsicmp(name.c_str(), L"Button") == 0)
      button_ = child;
    else if (name == ui::win32::kGridClassName)
      grid_ = child;
    else if (_wcsicmp(name.c_str(), L"Edit") == 0)
      (text.starts_with(L"memInfo") ? info_memo_ : msg_memo_) = child;
  }
}

std::string NativeWindow::NameOf(HWND control) const {
  const std::pair<HWND, const char*> names[] = {{label_, "lblProcess"},  {msg_memo_, "memMsg"},
                                                {info_memo_, "memInfo"}, {grid_, "sgNums"},
                                                {button_, "btnWork"},    {nullptr, "none"}};
  for (const auto& [window, name] : names) {
    if (window == control)
      return name;
  }
  return "other";
}

ui::TBounds PlaceInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT top_left{rect.left, rect.top};
  // With the parent's client origin at screen (100, 50), a control at screen (108, 58) gets the
  // place (8, 8).
  ScreenToClient(GetParent(window), &top_left);
  return {top_left.x, top_left.y, rect.right - rect.left, rect.bottom - rect.top};
}

std::wstring TextOf(HWND window) {
  // One character more for the terminating null, which the returned count leaves out: "memMsg"
  // takes a buffer of 7 and is cut back to 6.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void HandleWaitingMessages() {
  const auto queue_empty = [] {
    MSG message;
    // Only peeks: the message stays queued for the pump to dispatch.
    return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  };
  ASSERT_TRUE(toolkit_driver::PumpUntil(queue_empty, kLimit)) << "the messages never run out";
}

SIZE TextExtent(HWND control, const std::wstring& text) {
  const HDC dc = GetDC(control);
  const HGDIOBJ old_font =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old_font);
  ReleaseDC(control, dc);
  // The height comes from the font, so even an empty text has a line's height.
  return {extent.cx, metrics.tmHeight};
}

namespace ui {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TBounds.
void PrintTo(const TBounds& bounds, std::ostream* out) {
  *out << "{" << bounds.Left << ", " << bounds.Top << ", " << bounds.Width << " x " << bounds.Height
       << "}";
}
}  // namespace ui
