#pragma once

#include <chrono>
#include <cstdint>

#include "runtime/trace_pauses.h"

using BenchClock = std::chrono::steady_clock;

// A time of BenchClock on the trace's clock: nanoseconds since the steady clock's epoch.
std::int64_t TraceNs(BenchClock::time_point time);
