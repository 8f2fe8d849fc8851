#include "dispatch.h"

#include "ui/win32/window/window.h"

namespace ui::win32 {

void DispatchLoopMessage(MSG& message) {
  const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root && TWin32Window::IsForm(root) && IsDialogMessageW(root, &message))
    return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace ui::win32
