#pragma once

#include <cstdint>
#include <vector>

#include "roles.h"
#include "runtime/trace.h"
#include "stretches.h"

namespace rt::trace {

// What the pauses of the workers really took in one run, in milliseconds.
struct RunPauses {
  std::vector<double> first_asks;  // each worker's first request, from the start command
  double term_pause = 0;           // the pause after a term, with the term's own work
  double pass_pause = 0;           // the 10 ms pause after every pass
};

// Whether `thread` is one of the window's workers, named as `roles` says.
bool IsWorker(const Roles& roles, const std::vector<ThreadInfo>& threads, std::uint32_t thread);

// Reads them from the trace of a run that began at `start_ns`. Workers that never asked have no
// first ask: the caller checks the size.
RunPauses PausesOf(const TraceStretches& run, const std::vector<ThreadInfo>& threads,
                   const Roles& roles, std::int64_t start_ns);

}  // namespace rt::trace
