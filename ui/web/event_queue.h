#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "event_loop.h"

namespace ui::web {

// The UI thread's one queue of events (event_loop.h): any thread posts, the UI thread takes.
class TEventQueue {
 public:
  static TEventQueue& Instance();

  void Post(TEvent event);

  // Waits up to `wait` (zero: for good) for the next event.
  std::optional<TEvent> Take(std::chrono::milliseconds wait);

  bool Empty();

 private:
  void Linger() const;

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<TEvent> events_;  // guarded by mutex_
  // Whether events_ holds any, written with it; a hint for Linger, which the lock then confirms.
  std::atomic<bool> any_{false};
};

}  // namespace ui::web
