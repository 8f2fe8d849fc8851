#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/trace.h"
#include "trace_readers/roles.h"

// A trace written by hand, step by step on a clock of whole milliseconds, as the window's threads
// write it: for the tests of what is read from a trace. Its locks and workers carry the names of
// `roles`; by default names of its own, which the readers can know only from the roles given.
class ScriptedTrace {
 public:
  static constexpr rt::trace::Roles kRoles{"rows lock", "results lock", "summer "};
  static constexpr std::uint32_t kUi = 1;
  // Thread ids of worker 1, worker 2, ...
  static constexpr std::uint32_t Worker(int k) { return 1 + static_cast<std::uint32_t>(k); }

  // The UI thread, `workers` workers and a thread of no lane of the view, "helper".
  explicit ScriptedTrace(int workers, const rt::trace::Roles& roles = kRoles);
  // Its steps point into it.
  ScriptedTrace(const ScriptedTrace&) = delete;
  ScriptedTrace& operator=(const ScriptedTrace&) = delete;

  void At(std::int64_t ms) { ms_ = ms; }
  void Step(std::uint32_t thread, rt::trace::Kind kind, const rt::trace::Args& args = {});

  // A worker's hand-out of `row` at the current time: it waits `wait_ms` for the lock that hands
  // out the rows, holds it while the UI thread reads the row's number in a synchronous call of
  // 1 ms, and sums `number` terms of 1 ms each; then it waits `wait_ms` for the lock that posts the
  // results and reports in a second call of 1 ms, queues a message and pauses 10 ms. The clock
  // ends up after the pause.
  void Task(int worker, std::int32_t row, std::int32_t number, std::int64_t wait_ms = 0);

  rt::trace::Batch Take();  // the steps so far, in the order of their times
  std::int64_t Ns() const { return ms_ * 1'000'000; }

 private:
  std::uint64_t Call(std::uint32_t thread, std::int32_t row, std::int32_t number);

  // The lock names, kept here for as long as the steps point at them.
  std::string hand_out_lock_;
  std::string result_lock_;
  std::vector<rt::trace::ThreadInfo> threads_;
  std::vector<rt::trace::Step> steps_;
  std::int64_t ms_ = 0;
  std::uint32_t calls_ = 0;
};
