#include "wake_up_post.h"

namespace ui::win32 {

bool PostWakeUp(HWND window, UINT message) {
  return PostMessageW(window, message, 0, 0);
}

}  // namespace ui::win32
