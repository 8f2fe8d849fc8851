#pragma once

#include <chrono>
#include <functional>

// The UI thread's message loop on the web: one queue of events, which the browser's main thread
// (the DOM's events) and any other thread (the wake-up for the calls onto the UI thread) post
// into, and the UI thread takes out and dispatches, one at a time.
namespace ui::web {

enum class TEventKind {
  kRunCalls,     // calls onto the UI thread are pending
  kClick,        // the user pressed a button
  kClose,        // the user pressed a window's close box
  kBoxAnswered,  // the user answered a modal box
  // The first of the kinds that the toolkit does not know: a part of the page with a target of
  // its own (AddTarget) numbers its own kinds from here, and only its handler gets them.
  kFirstOwn,
};

// Where an event goes: a control, a window or a box, by the number it has in the page.
struct TEvent {
  TEventKind Kind;
  int Target;
};

// Thread-safe: posts `event` for the UI thread and wakes it.
void PostEvent(TEvent event);

// UI thread: a new number for an element of the page, and what happens to events aimed at it.
// The handler runs on the UI thread, from the loop; it is dropped with RemoveTarget. An element
// given no handler takes no events: those aimed at it are dropped.
using TEventHandler = std::function<void(TEventKind kind)>;
int AddTarget(TEventHandler handler);
void RemoveTarget(int target);

// UI thread: dispatches events, and runs the pending calls whenever no event waits, until
// `done()` holds. `done` is looked at after every event; with `poll`, also at least that often,
// for a condition that another thread makes true without posting anything.
void DispatchUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds poll = std::chrono::milliseconds::zero());

// UI thread: asks the program's message loop (RunMessageLoop) to end.
void PostQuit();

}  // namespace ui::web
