// The UI thread's event queue and its loop.
#include "event_loop.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/trace.h"
#include "runtime/ui_calls.h"
#include "ui/reported.h"
#include "ui/toolkit.h"

namespace ui::web {
namespace {

class TEventQueue {
 public:
  static TEventQueue& Instance() {
    static TEventQueue queue;
    return queue;
  }

  void Post(TEvent event) {
    {
      // The browser's main thread posts too, and may not block: it spins on a lock that is held.
      // Nothing but this push and the UI thread's pop ever holds this one, so the spin is short.
      std::lock_guard lock(mutex_);
      events_.push_back(event);
      any_.store(true, std::memory_order_relaxed);
    }
    posted_.notify_one();
  }

  // Waits up to `wait` (zero: for good) for the next event.
  std::optional<TEvent> Take(std::chrono::milliseconds wait) {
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

  bool Empty() {
    std::lock_guard lock(mutex_);
    return events_.empty();
  }

 private:
  // Before the UI thread sleeps it keeps looking for an event for another 50 microseconds. A
  // worker that sends a stream of calls then mostly finds it awake: its wake-up is a push onto
  // this queue, not a sleeping thread to rouse, which costs the sender many times more, and the
  // UI thread takes the calls in runs instead of sleeping and waking once per call or two. It
  // looks at any_, not under the lock: a look that took the lock would hold it most of the time,
  // and the posters, the browser's main thread among them, would wait for it.
  void Linger() const {
    constexpr auto kLinger = std::chrono::microseconds(50);
    const auto until = std::chrono::steady_clock::now() + kLinger;
    while (!any_.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<TEvent> events_;  // guarded by mutex_
  // Whether events_ holds any, written with it; a hint for Linger, which the lock then confirms.
  std::atomic<bool> any_{false};
};

// UI thread only.
std::map<int, TEventHandler>& Targets() {
  static std::map<int, TEventHandler> targets;
  return targets;
}

bool quit_posted = false;  // UI thread only

void Dispatch(const TEvent& event) {
  if (event.Kind == TEventKind::kRunCalls) {
    rt::UiCalls::Instance().RunPending();  // never throws: failures go to the error report
    return;
  }
  const auto found = Targets().find(event.Target);
  if (found == Targets().end())
    return;  // its element has gone since the user acted on it
  // A copy: the handler may remove its own target.
  const TEventHandler handler = found->second;
  RunReported([&] { handler(event.Kind); });
}

}  // namespace

void PostEvent(TEvent event) {
  TEventQueue::Instance().Post(event);
}

int AddTarget(TEventHandler handler) {
  static int last = 0;
  // An element without a handler gets its number but no entry: the loop then drops the events
  // aimed at it, as it drops those of an element that has gone, instead of calling nothing.
  if (handler)
    Targets()[++last] = std::move(handler);
  else
    ++last;
  return last;
}

void RemoveTarget(int target) {
  Targets().erase(target);
}

void DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds poll) {
  auto& queue = TEventQueue::Instance();
  while (!done()) {
    // Idle: the pending calls run before the loop sleeps, besides when their wake-up comes. The
    // loop is idle from then until an event comes or the poll is due.
    const bool idle = queue.Empty();
    if (idle) {
      rt::UiCalls::Instance().RunPending();
      if (done())
        return;
      rt::trace::Note(rt::trace::Kind::kIdleBegins);
    }
    const auto event = queue.Take(poll);
    if (idle)
      rt::trace::Note(rt::trace::Kind::kIdleEnds);
    if (event)
      Dispatch(*event);
  }
}

void PostQuit() {
  quit_posted = true;
}

}  // namespace ui::web

namespace ui {

int RunMessageLoop() {
  web::DispatchUntil([] { return web::quit_posted; });
  web::quit_posted = false;
  return 0;
}

// Every new call posts one event; the loop runs the list when it takes it, and when it falls
// idle, in the modal loop of a box as well, which is the same loop.
struct TUiCallPump::TState {};

namespace {

// Each Web Worker's performance.now() counts from the worker's own start, and emscripten's steady
// clock corrects that by a guess taken from a message's arrival, a guess that is off by how long
// the message took. With its time origin added, every thread reads the one clock of the page.
EM_JS(double, PageTimeMs, (), { return performance.timeOrigin + performance.now(); });

// The page's clock in nanoseconds, never behind a time that a thread has read from it before.
// The threads' readings agree only to within the clock's few microseconds of coarseness, so a
// step that followed another on another thread (a call's run after its caller's wait, a lock
// taken after its release) could otherwise read the earlier time. The readings meet at one
// atomic: a reading that comes after another, by the locks and calls between them, is later.
std::int64_t PageTimeNs() {
  static std::atomic<std::int64_t> latest{0};
  const auto now = static_cast<std::int64_t>(PageTimeMs() * 1e6);
  std::int64_t seen = latest.load(std::memory_order_relaxed);
  std::int64_t time = std::max(now, seen + 1);
  while (!latest.compare_exchange_weak(seen, time, std::memory_order_relaxed))
    time = std::max(now, seen + 1);
  return time;
}

}  // namespace

TUiCallPump::TUiCallPump() : state_(std::make_unique<TState>()) {
  rt::trace::SetClock(&PageTimeNs);
  auto& calls = rt::UiCalls::Instance();
  calls.BindToCurrentThread();
  calls.SetWakeUp([] {
    web::PostEvent({web::TEventKind::kRunCalls, 0});
    return true;  // the queue has no bound
  });
}

TUiCallPump::~TUiCallPump() {
  rt::UiCalls::Instance().Close();
}

}  // namespace ui

// The page's DOM events come in here, on the browser's main thread (page.js). One entry point per
// kind, so that the page names the kind and never repeats TEventKind's numbers.
namespace {

void PostFromPage(ui::web::TEventKind kind, int target) {
  ui::web::PostEvent({kind, target});
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_click(int target) {
  PostFromPage(ui::web::TEventKind::kClick, target);
}

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_close(int target) {
  PostFromPage(ui::web::TEventKind::kClose, target);
}

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_box_answered(int target) {
  PostFromPage(ui::web::TEventKind::kBoxAnswered, target);
}

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_view_shown(int target, int shown) {
  PostFromPage(shown ? ui::web::TEventKind::kViewShown : ui::web::TEventKind::kViewHidden, target);
}
