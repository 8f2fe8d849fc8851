#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "roles.h"
#include "runtime/trace.h"
#include "stretches.h"

namespace rt::trace {

// What one worker did in a run, read from its trace.
struct WorkerSummary {
  std::string name;
  std::vector<std::int32_t> rows;  // the rows it summed, in the order it took them
  std::int64_t terms = 0;          // the terms it summed: one pause each
  // How long it waited for each lock, in the order of SummariseRun's `locks`, and for the UI
  // thread to run its synchronous calls.
  std::vector<std::int64_t> lock_wait_ns;
  std::int64_t ui_wait_ns = 0;
};

// A run's numbers, for the reader who wants them rather than a picture: the text twin of a view.
struct RunSummary {
  std::vector<std::string> locks;      // the locks waited for, in the order first waited for
  std::vector<WorkerSummary> workers;  // worker 1 first
  std::int64_t makespan_ns = 0;        // from the start command to the run's end
  // The greedy ideal (greedy_ideal.h) of the rows summed, with the pauses and first asks
  // measured in this run; 0 when no worker asked or none summed.
  std::int64_t ideal_ns = 0;
};

// Sums up the stretches of a run from `start_ns` (the start command) to `end_ns` (its end, or the
// moment the window was gone); the workers and the lock that hands out the rows are as `roles`
// says.
RunSummary SummariseRun(const TraceStretches& run, const std::vector<ThreadInfo>& threads,
                        const Roles& roles, std::int64_t start_ns, std::int64_t end_ns);

}  // namespace rt::trace
