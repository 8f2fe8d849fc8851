/*
 * Measures from a trace how long the workers' pauses took after the start command. One pass over
 * the stretches finds each worker's earliest request for a row, a second one adds up summing and
 * pausing times, and the averages come from those totals.
 */
#include "pauses.h"

#include <algorithm>
#include <map>

namespace rt::trace {
namespace {

double Milliseconds(std::int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

}  // namespace

// An unknown thread, or one whose name gives no positive worker number, is not a worker.
bool IsWorker(const Roles& roles, const std::vector<ThreadInfo>& threads, std::uint32_t thread) {
  for (const auto& info : threads) {
    if (info.id == thread)
      return WorkerNumber(roles, info.name) > 0;
  }
  return false;
}

RunPauses PausesOf(const TraceStretches& run, const std::vector<ThreadInfo>& threads,
                   const Roles& roles, std::int64_t start_ns) {
  // A worker asks for a row as it begins to wait for the lock that hands out the rows.
  std::map<std::uint32_t, std::int64_t> first_asks;
  for (const Stretch& s : run.Stretches()) {
    if (s.what == Stretch::What::kWaitsForLock && s.begin_ns >= start_ns && s.label &&
        s.label == roles.hand_out_lock && IsWorker(roles, threads, s.thread)) {
      auto [ask, added] = first_asks.try_emplace(s.thread, s.begin_ns - start_ns);
      // Keeps the earliest request, so the result does not depend on the order of the stretches.
      if (!added)
        ask->second = std::min(ask->second, s.begin_ns - start_ns);
    }
  }
  RunPauses pauses;
  for (const auto& [thread, ns] : first_asks)
    pauses.first_asks.push_back(Milliseconds(ns));
  std::int64_t summing_ns = 0, terms = 0, pass_ns = 0, passes = 0;
  for (const Stretch& s : run.Stretches()) {
    if (s.begin_ns < start_ns)
      continue;
    if (s.what == Stretch::What::kSums) {
      summing_ns += s.end_ns - s.begin_ns;
      terms += s.pauses;
    } else if (s.what == Stretch::What::kPauses && IsWorker(roles, threads, s.thread)) {
      pass_ns += s.end_ns - s.begin_ns;
      ++passes;
    }
  }
  // Weighted by pauses: sums of 10 ms with 1 pause and 60 ms with 4 give 70 / 5 = 14 ms. Without
  // any pauses the result is 0.
  pauses.term_pause = terms > 0 ? Milliseconds(summing_ns) / static_cast<double>(terms) : 0;
  pauses.pass_pause = passes > 0 ? Milliseconds(pass_ns) / static_cast<double>(passes) : 0;
  return pauses;
}

}  // namespace rt::trace
