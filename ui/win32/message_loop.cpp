#include <windows.h>

#include "runtime/ui_calls.h"
#include "ui/toolkit.h"
#include "window.h"

namespace ui {
namespace {

void Dispatch(MSG& message) {
  // Tab and Shift+Tab move the focus between a form's controls, as in a dialog.
  const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root && win32::TWin32Window::IsForm(root) && IsDialogMessageW(root, &message))
    return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace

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
      Dispatch(message);
  }
}

}  // namespace ui
