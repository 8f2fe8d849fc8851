#pragma once

#include <memory>

// The page's live view of the program's threads, beside its window (view.js): a lane per thread,
// drawn while a run goes on from the trace (runtime/trace.h), which listens only while the view
// shows and a run or the teardown goes on. The page asks for what came since its last frame; the
// UI thread drains the trace then, pairs the steps into stretches and hands them on without
// waiting. After a run, and once the window has gone after a close, the page gets the run's
// numbers for its text twin and the trace as trace-event JSON for its save button.
namespace thread_view {

// Made by the program's entry before its window, and freed after it: at that moment the window
// has gone, and the teardown's last steps go to the page. The lanes, the text twin and the page's
// words follow the program's locks and workers by the names the window gives them. UI thread only.
class TRunView {
 public:
  TRunView();
  ~TRunView();
  TRunView(const TRunView&) = delete;
  TRunView& operator=(const TRunView&) = delete;

  struct TState;

 private:
  std::unique_ptr<TState> state_;
};

// What the window's controls tell the view, if there is one (UI thread), as the program's entry
// hooks them in: the start command; the run's end; the close box.
void NoteStartCommand();
void NoteRunEnds();
void NoteClose();

}  // namespace thread_view
