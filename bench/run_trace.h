#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

using BenchClock = std::chrono::steady_clock;

// What the pauses of the workers really took in one run, in milliseconds.
struct RunPauses {
  std::vector<double> first_asks;  // each worker's first request, from the start command
  double term_pause = 0;           // the pause after a term, with the term's own work
  double pass_pause = 0;           // from a reported result to the worker's next request
};

// The moments at which the workers' events fired during a run, each noted on the worker's own
// thread by a handler that wraps the window's. Thread-safe.
class RunTrace {
 public:
  explicit RunTrace(int workers);

  // Forgets the last run.
  void Clear();

  // Worker threads.
  void Asked(int worker);                            // caNeedANum fires
  void CountStarts(int worker, std::int32_t terms);  // after "N:" has been sent
  void CountEnds(int worker);                        // before "N的累加和为:" is sent
  void Reported(int worker);                         // the caCountResult handler has returned

  // Workers that never asked after `start_command` have no first ask: the caller checks the size.
  RunPauses Pauses(BenchClock::time_point start_command) const;

 private:
  struct Worker {
    std::vector<BenchClock::time_point> asks;
    std::vector<BenchClock::time_point> reports;
    BenchClock::time_point count_started;
    BenchClock::duration counting{};
    std::int64_t terms = 0;
  };

  mutable std::mutex mutex_;
  std::vector<Worker> workers_;  // guarded by mutex_
};
