#include <windows.h>

#include "dispatch.h"
#include "runtime/ui_calls.h"
#include "ui/toolkit.h"

namespace ui {

int RunMessageLoop() {
  for (;;) {
    MSG message{};
    // Idle: the calls onto the UI thread run before the loop sleeps, besides when their wake-up
    // message is dispatched.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
      rt::UiCalls::Instance().RunPending();
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0)
      return static_cast<int>(message.wParam);  // the quit message
    if (got > 0)
      win32::DispatchLoopMessage(message);
  }
}

}  // namespace ui
