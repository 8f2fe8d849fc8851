#include "run_trace.h"

#include <algorithm>

namespace {

double Milliseconds(BenchClock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

RunTrace::RunTrace(int workers) : workers_(workers) {}

void RunTrace::Clear() {
  std::lock_guard lock(mutex_);
  std::fill(workers_.begin(), workers_.end(), Worker{});
}

void RunTrace::Asked(int worker) {
  const auto now = BenchClock::now();
  std::lock_guard lock(mutex_);
  workers_[worker].asks.push_back(now);
}

void RunTrace::CountStarts(int worker, std::int32_t terms) {
  const auto now = BenchClock::now();
  std::lock_guard lock(mutex_);
  workers_[worker].count_started = now;
  workers_[worker].terms += terms;
}

void RunTrace::CountEnds(int worker) {
  const auto now = BenchClock::now();
  std::lock_guard lock(mutex_);
  workers_[worker].counting += now - workers_[worker].count_started;
}

void RunTrace::Reported(int worker) {
  const auto now = BenchClock::now();
  std::lock_guard lock(mutex_);
  workers_[worker].reports.push_back(now);
}

RunPauses RunTrace::Pauses(BenchClock::time_point start_command) const {
  std::lock_guard lock(mutex_);
  RunPauses pauses;
  BenchClock::duration counting{};
  std::int64_t terms = 0;
  BenchClock::duration passes{};
  int pass_count = 0;
  for (const Worker& worker : workers_) {
    if (!worker.asks.empty())
      pauses.first_asks.push_back(Milliseconds(worker.asks.front() - start_command));
    counting += worker.counting;
    terms += worker.terms;
    // Each report is followed by the pass pause and then the worker's next request, if the
    // trace reaches that far.
    for (const auto reported : worker.reports) {
      const auto next = std::upper_bound(worker.asks.begin(), worker.asks.end(), reported);
      if (next == worker.asks.end())
        continue;
      passes += *next - reported;
      ++pass_count;
    }
  }
  pauses.term_pause = terms > 0 ? Milliseconds(counting) / static_cast<double>(terms) : 0;
  pauses.pass_pause = pass_count > 0 ? Milliseconds(passes) / pass_count : 0;
  return pauses;
}
