// The calls onto the UI thread, served from the UI thread's event loop (event_loop.h), and the
// page's one clock, which the trace reads on every thread.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "event_loop.h"
#include "runtime/trace.h"
#include "runtime/ui_calls.h"
#include "ui/toolkit.h"

namespace ui {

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
