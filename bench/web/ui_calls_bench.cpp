// Measures the calls onto the UI thread against emscripten's own calls onto the browser's main
// thread, side by side in one run: a synchronous call against
// emscripten_sync_run_in_main_runtime_thread, and queued calls against one
// emscripten_async_run_in_main_runtime_thread each. main() runs the program's message loop on its
// own thread, the UI thread, with the calls hooked to it by the toolkit's pump, as the program
// does; a driver thread plays the worker. Run it in a page (scripts/bench-web).
//
// A plain timing program: the UI thread must belong to the message loop, and the two kinds of
// call take turns so that machine noise hits both alike.
#include <emscripten/threading.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "call_timing.h"
#include "ui/toolkit.h"
#include "ui/web/event_loop.h"

namespace {

void RunCall(Closure* call) {
  (*call)();
}

void RunOwnedCall(Closure* call) {
  const std::unique_ptr<Closure> owned(call);
  (*owned)();
}

// emscripten's calls run on the browser's main thread, the one thread that a worker can reach
// with them. They keep one order per sending thread, synchronous and queued alike, so a final
// synchronous call runs after every queued one.
CallKind EmscriptenCalls() {
  CallKind emscripten;
  emscripten.sync = [](Closure call) {
    emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &RunCall, &call);
  };
  emscripten.post = [](Closure call) {
    auto owned = std::make_unique<Closure>(std::move(call));
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &RunOwnedCall, owned.release());
  };
  emscripten.drain = [sync = emscripten.sync] { sync([] {}); };
  return emscripten;
}

}  // namespace

int main() {
  ui::TUiCallPump pump;
  CallFigures figures;
  // The driver's first call waits in the list until the loop runs; the warm-up comes first anyway.
  std::thread driver([&figures] {
    const CallKind ours = OurCalls();
    figures = TimeCalls(ours, EmscriptenCalls());
    ours.sync([] { ui::web::PostQuit(); });
  });
  ui::RunMessageLoop();
  driver.join();
  // emscripten's queue is a bounded ring that its own runtime drains: ours should keep up with
  // it, loaded or not.
  PrintCallFigures(figures, "emscripten_sync_run_in_main_runtime_thread",
                   "emscripten_async_run_in_main_runtime_thread",
                   {.round_trip_at_most = 1.10, .throughput_at_least = 1.0});
  return 0;
}
