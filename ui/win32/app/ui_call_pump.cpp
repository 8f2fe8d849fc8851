#include <windows.h>

#include <system_error>

#include "runtime/ui_calls.h"
#include "ui/toolkit.h"
#include "ui/win32/window/messages.h"
#include "wake_up_post.h"

namespace ui {
namespace {

using win32::kArmRetry;
using win32::kRunPending;
constexpr UINT_PTR kRetryTimer = 1;

LRESULT CALLBACK PumpProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kRunPending:
      rt::UiCalls::Instance().RunPending();  // never throws: failures go to the error report
      return 0;
    case kArmRetry:
      // A timer's message takes no room in the queue either: the system makes it when the timer
      // is due and nothing else is waiting, in whichever loop the thread is in. Set here, on the
      // UI thread, because only the thread that owns a window may set a timer on it.
      SetTimer(hwnd, kRetryTimer, USER_TIMER_MINIMUM, nullptr);
      return 0;
    case WM_TIMER:
      if (wparam != kRetryTimer)
        break;
      KillTimer(hwnd, kRetryTimer);  // one shot: the next failed post arms it again
      rt::UiCalls::Instance().RunPending();
      return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Thread-safe. One message serves every call made until the list runs.
bool WakeUp(HWND window) {
  if (win32::PostWakeUp(window, kRunPending))
    return true;
  // The UI thread's queue is full. A sent message takes no room in it: the UI thread takes it
  // the next time it looks at its queue, in a modal loop too, and SendNotifyMessageW does not
  // wait for that (from the UI thread itself it calls PumpProc at once). It only arms a timer,
  // whose message is then dispatched where the posted one would have been: a sent message is
  // handled inside whichever call of the UI thread looks at the queue, no place to run calls in.
  return SendNotifyMessageW(window, kArmRetry, 0, 0);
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
  calls.SetWakeUp([window = state_->window] { return WakeUp(window); });
}

TUiCallPump::~TUiCallPump() {
  // No wake-up after this: the window it posts to goes next.
  rt::UiCalls::Instance().Close();
  DestroyWindow(state_->window);
}

}  // namespace ui
