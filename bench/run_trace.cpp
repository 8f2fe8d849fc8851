/*
 * Turns a steady-clock moment into whole nanoseconds since that clock's epoch.
 */
#include "run_trace.h"

std::int64_t TraceNs(BenchClock::time_point time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}
