// What the window benchmarks say of the UI thread, from a trace written by hand: its idling
// counted only inside the run, an idling still open when the trace stopped counted up to the
// run's end, and the Synchronize calls made before the run left out.
#include "ui_thread_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rt::trace::Kind;

constexpr std::uint32_t kUi = 1;
constexpr std::uint32_t kWorker = 2;

rt::trace::Step At(std::int64_t ms, Kind kind, std::uint32_t thread, std::uint64_t id = 0) {
  const char* label = kind == Kind::kCallBegins ? rt::trace::kSynchronizeLabel : "";
  return {ms * 1'000'000, kind, thread, 0, 0, id, label};
}

// A worker's Synchronize made at `waits_ms`, which the UI thread begins at `runs_ms` and ends
// 1 ms later.
std::vector<rt::trace::Step> Sync(std::uint64_t call, std::int64_t waits_ms, std::int64_t runs_ms) {
  return {At(waits_ms, Kind::kSyncWaits, kWorker, call), At(runs_ms, Kind::kCallBegins, kUi, call),
          At(runs_ms + 1, Kind::kCallEnds, kUi, call),
          At(runs_ms + 1, Kind::kSyncReleased, kWorker, call)};
}

TEST(UiThreadTime, busyShareAndSynchronizeWaitAreTheRunsOwn) {
  // The run lasts from 10 ms to 110 ms. The UI thread idles 10 ms of it before 20 ms (it began
  // to idle before the run), 20 ms from 40 ms, and 10 ms from 100 ms, still idling when the trace
  // stopped: 40 ms of 100.
  std::vector<rt::trace::Step> steps{At(0, Kind::kIdleBegins, kUi)};
  for (const auto& part :
       {Sync(1, 2, 3),  // before the run: left out
        std::vector{At(20, Kind::kIdleEnds, kUi)}, Sync(2, 30, 31),
        std::vector{At(40, Kind::kIdleBegins, kUi), At(60, Kind::kIdleEnds, kUi)}, Sync(3, 62, 65),
        Sync(4, 70, 72), std::vector{At(100, Kind::kIdleBegins, kUi)}}) {
    steps.insert(steps.end(), part.begin(), part.end());
  }
  rt::trace::TraceStretches run;
  run.Add(steps);
  const UiThreadTime time = UiThreadTimeOf(run, 10'000'000, 110'000'000);
  EXPECT_DOUBLE_EQ(time.busy_share, 0.6);
  EXPECT_DOUBLE_EQ(time.sync_wait_ms, 2.0);  // the median of 1, 3 and 2 ms
}

}  // namespace
