#include <windows.h>

#include <system_error>

#include "runtime/ui_calls.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr UINT kRunPending = WM_APP;

LRESULT CALLBACK PumpProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunPending) {
    rt::UiCalls::Instance().RunPending();  // never throws: failures go to the error report
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

const wchar_t* PumpClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = PumpProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"CalvendraUiCallPump";
    return RegisterClassExW(&window_class);
  }();
  return MAKEINTATOM(atom);
}

}  // namespace

struct TUiCallPump::TState {
  HWND window;  // message-only: never shown, never enumerated
};

TUiCallPump::TUiCallPump() : state_(std::make_unique<TState>()) {
  // The wake-up is a message posted to a window, not to the thread: the modal loops of the system
  // (moving or sizing a window, a menu, a message box) drop thread messages, but dispatch window
  // messages, so the calls are still served while one of them runs.
  state_->window = CreateWindowExW(0, PumpClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  if (!state_->window)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "cannot create the window of the UI-call pump");
  auto& calls = rt::UiCalls::Instance();
  calls.BindToCurrentThread();
  // PostMessageW is thread-safe; one message serves every call made until the list runs.
  calls.SetWakeUp([window = state_->window] { PostMessageW(window, kRunPending, 0, 0); });
}

TUiCallPump::~TUiCallPump() {
  // No wake-up after this: the window it posts to goes next.
  rt::UiCalls::Instance().Close();
  DestroyWindow(state_->window);
}

}  // namespace ui
