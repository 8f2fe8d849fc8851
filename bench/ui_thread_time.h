#pragma once

#include <cstdint>

#include "trace_readers/stretches.h"

// Where the UI thread's time went during one run, from the run's trace: how much of it the
// thread had work, and how long a worker's Synchronize waited before the thread began to run it.
// A worker that waits so holds whatever lock it took for the call.
struct UiThreadTime {
  double busy_share = 0;    // of the run's time, the UI thread not waiting for something to do
  double sync_wait_ms = 0;  // median, from a Synchronize's call to the UI thread's start of it
  double sync_wait_p90_ms = 0;
};

// Of the run from `begin_ns` to `end_ns` on the trace's clock; the UI thread is the one that ran
// the synchronous calls, so a run without any has no figures (all 0).
UiThreadTime UiThreadTimeOf(const rt::trace::TraceStretches& run, std::int64_t begin_ns,
                            std::int64_t end_ns);
