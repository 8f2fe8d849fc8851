/*
 * Builds a trace by hand, stamping each step with a millisecond clock that the caller sets and
 * that waits, calls and pauses move on. Task writes a whole hand-out through Step and Call. The
 * clock may be set back to script threads side by side, so steps can gather out of order until
 * Take sorts them.
 */
#include "scripted_trace.h"

#include <algorithm>
#include <string>

using rt::trace::Kind;

ScriptedTrace::ScriptedTrace(int workers, const rt::trace::Roles& roles)
    : hand_out_lock_(roles.hand_out_lock), result_lock_(roles.result_lock) {
  threads_.push_back({kUi, rt::trace::kUiThreadName});
  for (int k = 1; k <= workers; ++k)
    threads_.push_back({Worker(k), std::string(roles.worker_prefix) + std::to_string(k)});
  threads_.push_back({Worker(workers + 1), "helper"});
}

void ScriptedTrace::Step(std::uint32_t thread, Kind kind, const rt::trace::Args& args) {
  steps_.push_back({Ns(), kind, thread, args.row, args.number, args.id, args.label});
}

// A synchronous call from `thread`, run on the UI thread 1 ms long: it reads the cell (row, number)
// when row is not 0.
std::uint64_t ScriptedTrace::Call(std::uint32_t thread, std::int32_t row, std::int32_t number) {
  // The counter is shared by all threads and by the messages Task queues; the thread in the high
  // half keeps ids apart too.
  const std::uint64_t call = (std::uint64_t{thread} << 32) | ++calls_;
  Step(thread, Kind::kSyncWaits, {.id = call});
  Step(kUi, Kind::kCallBegins, {.id = call, .label = rt::trace::kSynchronizeLabel});
  if (row != 0)
    Step(kUi, Kind::kCellRead, {.row = row, .number = number, .id = 1});
  ++ms_;
  Step(kUi, Kind::kCallEnds, {.id = call});
  Step(thread, Kind::kSyncReleased, {.id = call});
  return call;
}

// Task(2, 2, 2, 2) from 0 holds the first lock from 2 to 3, sums until 5, holds the second from 7
// to 8 and pauses until 18.
void ScriptedTrace::Task(int worker, std::int32_t row, std::int32_t number, std::int64_t wait_ms) {
  const std::uint32_t me = Worker(worker);
  const auto locked = [&](std::uint64_t lock, const char* name, std::int32_t read_row) {
    Step(me, Kind::kLockWaits, {.id = lock, .label = name});
    ms_ += wait_ms;
    Step(me, Kind::kLockHeld, {.id = lock, .label = name});
    Call(me, read_row, number);
    Step(me, Kind::kLockReleased, {.id = lock, .label = name});
  };
  locked(1, hand_out_lock_.c_str(), row);
  for (std::int32_t term = 0; term < number; ++term) {
    Step(me, Kind::kPauseBegins, {.number = 1});
    ++ms_;
    Step(me, Kind::kPauseEnds, {.number = 1});
  }
  locked(2, result_lock_.c_str(), 0);
  Step(me, Kind::kQueues, {.id = (std::uint64_t{me} << 32) | ++calls_});
  Step(me, Kind::kPauseBegins, {.number = 10});
  ms_ += 10;
  Step(me, Kind::kPauseEnds, {.number = 10});
}

rt::trace::Batch ScriptedTrace::Take() {
  // Steps of the same millisecond must keep their written order, or a hold could precede the
  // release that allowed it.
  std::stable_sort(steps_.begin(), steps_.end(),
                   [](const auto& a, const auto& b) { return a.ns < b.ns; });
  // The threads are copied, so a later Take lists them again.
  rt::trace::Batch batch{threads_, std::move(steps_)};
  steps_.clear();
  return batch;
}
