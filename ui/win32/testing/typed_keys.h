#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// Keys typed as a keyboard types them, for the tests: through the system's input queue, to the
// window that has the focus. UI thread only.
namespace ui::win32 {

// Presses the virtual keys in order, then releases them in reverse order (Shift, Tab: Shift+Tab).
void TypeKeys(const std::vector<WORD>& keys);

// Notes when a loop of this thread takes the release of `key` from the queue, and calls
// `on_release` then; the loop dispatches the release next. By then the messages that the key's
// press made have been handled: the characters that it made were posted, and posted messages
// come before input. One at a time.
class TKeyReleaseWatch {
 public:
  explicit TKeyReleaseWatch(WORD key, std::function<void()> on_release = {});
  ~TKeyReleaseWatch();
  TKeyReleaseWatch(const TKeyReleaseWatch&) = delete;
  TKeyReleaseWatch& operator=(const TKeyReleaseWatch&) = delete;

  bool Released() const { return released_; }

 private:
  static LRESULT CALLBACK OnMessage(int code, WPARAM removed, LPARAM message);

  static inline TKeyReleaseWatch* current_ = nullptr;
  const WORD key_;
  const std::function<void()> on_release_;
  HHOOK hook_ = nullptr;
  bool released_ = false;
};

}  // namespace ui::win32
