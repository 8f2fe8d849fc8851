// The UI thread's loop over its event queue.
#include "event_loop.h"

#include "event_queue.h"
#include "runtime/trace.h"
#include "runtime/ui_calls.h"
#include "targets.h"
#include "ui/reported.h"
#include "ui/toolkit.h"

namespace ui::web {
namespace {

bool quit_posted = false;  // UI thread only

void Dispatch(const TEvent& event) {
  if (event.Kind == TEventKind::kRunCalls) {
    rt::UiCalls::Instance().RunPending();  // never throws: failures go to the error report
    return;
  }
  const TEventHandler* found = TargetHandler(event.Target);
  if (!found)
    return;  // its element has gone since the user acted on it
  // A copy: the handler may remove its own target.
  const TEventHandler handler = *found;
  RunReported([&] { handler(event.Kind); });
}

}  // namespace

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

}  // namespace ui
