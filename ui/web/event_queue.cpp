// The UI thread's event queue, and how the UI thread lingers before it sleeps on it.
#include "event_queue.h"

#include <thread>

namespace ui::web {

TEventQueue& TEventQueue::Instance() {
  static TEventQueue queue;
  return queue;
}

void TEventQueue::Post(TEvent event) {
  {
    // The browser's main thread posts too, and may not block: it spins on a lock that is held.
    // Nothing but this push and the UI thread's pop ever holds this one, so the spin is short.
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    any_.store(true, std::memory_order_relaxed);
  }
  posted_.notify_one();
}

std::optional<TEvent> TEventQueue::Take(std::chrono::milliseconds wait) {
  Linger();
  std::unique_lock lock(mutex_);
  const auto arrived = [this] { return !events_.empty(); };
  if (wait == std::chrono::milliseconds::zero())
    posted_.wait(lock, arrived);
  else if (!posted_.wait_for(lock, wait, arrived))
    return std::nullopt;
  const TEvent event = events_.front();
  events_.pop_front();
  any_.store(!events_.empty(), std::memory_order_relaxed);
  return event;
}

bool TEventQueue::Empty() {
  std::lock_guard lock(mutex_);
  return events_.empty();
}

// Before the UI thread sleeps it keeps looking for an event for another 50 microseconds. A
// worker that sends a stream of calls then mostly finds it awake: its wake-up is a push onto
// this queue, not a sleeping thread to rouse, which costs the sender many times more, and the
// UI thread takes the calls in runs instead of sleeping and waking once per call or two. It
// looks at any_, not under the lock: a look that took the lock would hold it most of the time,
// and the posters, the browser's main thread among them, would wait for it.
void TEventQueue::Linger() const {
  constexpr auto kLinger = std::chrono::microseconds(50);
  const auto until = std::chrono::steady_clock::now() + kLinger;
  while (!any_.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
}

void PostEvent(TEvent event) {
  TEventQueue::Instance().Post(event);
}

}  // namespace ui::web
