// How close five workers, summing at the same time, come to their 1 ms per term on the real clock.
// Every pause lasts at least its millisecond, so the ratio of the wall time to 999 ms shows only
// what the timers add: wake-up latency and slack, and the cores the workers share.
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "runtime/tthread.h"
#include "uCountThread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 5;
constexpr std::int32_t kTerms = 999;
constexpr int kRuns = 7;
constexpr double kGoal = 1.05;

// A count that threads bring down and wait to see at zero. std::latch would do, but its wait is
// an atomic wait, whose wake-up the Windows build's library can lose, leaving the bench asleep.
class CountDown {
 public:
  explicit CountDown(int count) : count_(count) {}

  void Arrive() {
    const std::lock_guard lock(mutex_);
    // Under the lock: a waiter that sees zero may free this object as soon as it is released.
    if (--count_ == 0)
      reached_zero_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    reached_zero_.wait(lock, [this] { return count_ == 0; });
  }

  void ArriveAndWait() {
    Arrive();
    Wait();
  }

 private:
  std::mutex mutex_;
  std::condition_variable reached_zero_;
  int count_;  // guarded by mutex_
};

// One worker's task; written by its worker only, and read once `counted` has fallen.
struct Span {
  bool given = false;
  Clock::time_point start;
  Clock::time_point end;
};

// One run: the workers are armed together, and each waits at its first request until all have
// asked, so that the five summations start together and not up to a 10 ms pass apart.
double TimeOneRun() {
  CountDown asked(kWorkers);
  CountDown counted(kWorkers);
  std::array<Span, kWorkers> spans;
  std::vector<rt::TThreadPtr<TCountThread>> workers;
  for (int index = 0; index < kWorkers; ++index) {
    auto worker = TCountThread::Create();
    worker->SetOnCountAction([&, index](TCountThread* sender, TCountAction action) {
      Span& span = spans[index];
      if (action == caNeedANum && !span.given) {
        span.given = true;
        asked.ArriveAndWait();
        span.start = Clock::now();
        sender->Num = kTerms;
      } else if (action == caNeedANum) {
        sender->AllowedCount = false;
      } else if (action == caCountResult) {
        span.end = Clock::now();
        counted.Arrive();
      }
    });
    workers.push_back(std::move(worker));
  }
  for (auto& worker : workers)
    worker->AllowedCount = true;
  counted.Wait();

  const auto start = std::ranges::min(spans, {}, &Span::start).start;
  const auto end = std::ranges::max(spans, {}, &Span::end).end;
  return std::chrono::duration<double, std::milli>(end - start).count() / kTerms;
}

}  // namespace

int main() {
  std::vector<double> ratios;
  for (int run = 0; run < kRuns; ++run)
    ratios.push_back(TimeOneRun());
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  std::printf("five workers x %d terms: wall/%dms = %.3f (median of %d runs; goal <= %.2f)\n",
              kTerms, kTerms, sorted[kRuns / 2], kRuns, kGoal);
  std::printf("runs:");
  for (const double ratio : ratios)
    std::printf(" %.3f", ratio);
  std::printf("\n");
  return 0;
}
