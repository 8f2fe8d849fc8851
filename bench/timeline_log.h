#pragma once

#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "run_trace.h"
#include "runtime/ui_calls.h"

// One step of a run as the timeline draws it, noted on the thread that took it.
struct TimelineEvent {
  BenchClock::time_point at;
  int lane;          // a worker's index, or the UI thread's lane
  const char* step;  // a string literal: "ask", "handed", "run_start", ...
  int row = 0;
  int num = 0;
  int caller = -1;  // of a call run on the UI thread: the worker waiting for it, -1 if none
};

// What each worker and the UI thread did during a run, in the order they did it. The workers'
// handlers are wrapped to note their own steps; the list of calls onto the UI thread reports,
// through its trace hook, when a synchronous call is pushed, run and done with. Thread-safe.
class TimelineLog {
 public:
  explicit TimelineLog(int workers) : ui_lane_(workers) {}

  int UiLane() const { return ui_lane_; }

  // Worker threads: also makes the calling thread known as `worker` to the trace hook.
  void Note(int worker, const char* step, int row = 0, int num = 0);
  // UI thread.
  void NoteUi(const char* step);

  // Routes the list's trace hook to this log until Detach. UI thread, while no worker is armed.
  void Attach();
  void Detach();

  std::vector<TimelineEvent> Events() const;
  int Count(std::string_view step) const;

 private:
  static void Hook(rt::UiCalls::TraceStep step, const void* call);
  void OnCallStep(rt::UiCalls::TraceStep step, const void* call);

  const int ui_lane_;
  mutable std::mutex mutex_;
  std::vector<TimelineEvent> events_;                 // guarded by mutex_
  std::unordered_map<const void*, int> waiting_for_;  // guarded by mutex_: call -> its worker
};
