#include <windows.h>

#include "dispatch.h"
#include "runtime/trace.h"
#include "runtime/ui_calls.h"
#include "ui/toolkit.h"

namespace ui {

int RunMessageLoop() {
  for (;;) {
    MSG message{};
    // Idle: the calls onto the UI thread run before the loop sleeps, besides when their wake-up
    // message is dispatched. The loop is idle from then until a message comes.
    const bool idle = !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    if (idle) {
      rt::UiCalls::Instance().RunPending();
      rt::trace::Note(rt::trace::Kind::kIdleBegins);
    }
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (idle)
      rt::trace::Note(rt::trace::Kind::kIdleEnds);
    if (got == 0)
      return static_cast<int>(message.wParam);  // the quit message
    if (got > 0)
      win32::DispatchLoopMessage(message);
  }
}

}  // namespace ui
