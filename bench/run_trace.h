#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "runtime/trace.h"
#include "runtime/trace_stretches.h"

using BenchClock = std::chrono::steady_clock;

// A time of BenchClock on the trace's clock: nanoseconds since the steady clock's epoch.
std::int64_t TraceNs(BenchClock::time_point time);

// What the pauses of the workers really took in one run, in milliseconds.
struct RunPauses {
  std::vector<double> first_asks;  // each worker's first request, from the start command
  double term_pause = 0;           // the pause after a term, with the term's own work
  double pass_pause = 0;           // the 10 ms pause after every pass
};

// Reads them from the trace of a run that began at `start_ns`; the threads named "worker ..."
// are the workers. Workers that never asked have no first ask: the caller checks the size.
RunPauses PausesOf(const rt::trace::TraceStretches& run,
                   const std::vector<rt::trace::ThreadInfo>& threads, std::int64_t start_ns);
