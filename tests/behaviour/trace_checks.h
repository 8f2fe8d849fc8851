#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "runtime/trace.h"
#include "trace_readers/stretches.h"

// A run of the window as its trace recorded it, and checks of it that report through GoogleTest;
// call them inside ASSERT_NO_FATAL_FAILURE.
struct TracedRun {
  rt::trace::Batch batch;
  rt::trace::TraceStretches stretches;

  // Stops listening and takes what was recorded since Start.
  static TracedRun Take();
  // The window's workers 1 to 5, by their names, in that order; fails the test if one is missing.
  std::vector<std::uint32_t> Workers() const;
};

// Each row 1 to 20 was summed exactly once, as often as its number says (n pauses for n), and each
// summation lasted at least n times `pause`.
void CheckRowsSummedOnce(const TracedRun& run, std::chrono::nanoseconds pause);

// Each row was asked for, as the trace shows a request: every worker's summations and its holds of
// the grid lock with a synchronous call inside (its hand-outs, each after a wait for the lock)
// take turns, a hand-out before each summation, TaskCount hand-outs in all.
void CheckEverySumAskedFor(const TracedRun& run);

// No two holds of the same lock overlap in time.
void CheckLocksHeldOneAtATime(const TracedRun& run);

// Every synchronous call ran on the UI thread inside its caller's wait, once.
void CheckCallsRanInsideTheirWaits(const TracedRun& run);

// Nothing of any worker was recorded after the WaitFor that waited for it returned.
void CheckNothingAfterWaitFor(const TracedRun& run);

// The run's trace-event JSON passes the check of the format.
void CheckTraceEventJson(const TracedRun& run);

// The trace's readers, given the window's roles (frm_main_roles.h), find what a full run did: each
// worker on its lane asking for rows under the lock that hands them out, every row summed, and the
// greedy ideal. A lock or a worker renamed in one place and not the other fails here.
void CheckReadersKnowTheWindow(const TracedRun& run);
