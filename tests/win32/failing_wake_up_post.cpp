#include "failing_wake_up_post.h"

#include <atomic>

#include "ui/win32/app/wake_up_post.h"

namespace {

// Workers and the UI thread post; the test's thread sets the count.
std::atomic<int> to_fail{0};
std::atomic<int> failed{0};

// Counts one post down; true if it is to fail.
bool Due() {
  int left = to_fail.load();
  while (left != 0) {
    if (to_fail.compare_exchange_weak(left, left < 0 ? left : left - 1))
      return true;
  }
  return false;
}

}  // namespace

void failing_wake_up_post::FailNext(int count) {
  to_fail = count;
}

int failing_wake_up_post::Failed() {
  return failed;
}

namespace ui::win32 {

bool PostWakeUp(HWND window, UINT message) {
  if (Due()) {
    ++failed;
    return false;
  }
  return PostMessageW(window, message, 0, 0);
}

}  // namespace ui::win32
