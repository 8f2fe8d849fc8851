#pragma once

#include <cstdint>
#include <vector>

#include "runtime/trace.h"
#include "trace_readers/roles.h"
#include "trace_readers/stretches.h"

// One step of a run as bench/timeline_svg.py draws it.
struct TimelineStep {
  std::int64_t ns;
  int lane;          // a worker's index, or the UI thread's lane: `workers`
  const char* step;  // "ask", "handed", "refused", "count_start", "run_start", ...
  int row = 0;
  int num = 0;
  int caller = -1;  // of a call run on the UI thread: the worker waiting for it, -1 if none
};

// The steps of a traced run from `start_ns` on, in the order of their times, in the drawing's
// terms: a worker's wait for the lock that hands out the rows is its request for a row, and a hold
// of that lock with a synchronous call inside is a hand-out and one without is a refusal; its wait
// for the lock that posts the results is a result, and the end of that hold the result reported.
// Workers 1 to `workers`, named as `roles` says, and the UI thread are the lanes; what it paints
// comes as events named "paint".
std::vector<TimelineStep> TimelineSteps(const rt::trace::TraceStretches& run,
                                        const std::vector<rt::trace::ThreadInfo>& threads,
                                        const rt::trace::Roles& roles, int workers,
                                        std::int64_t start_ns);
