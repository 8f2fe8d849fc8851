// How close five workers, summing at the same time, come to their 1 ms per term on the real clock.
// Every pause lasts at least its millisecond, so the ratio of the wall time to 999 ms shows only
// what the timers add: wake-up latency and slack, and the cores the workers share.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <latch>
#include <vector>

#include "runtime/tthread.h"
#include "uCountThread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 5;
constexpr std::int32_t kTerms = 999;
constexpr int kRuns = 7;
constexpr double kGoal = 1.05;

// One worker's task; written by its worker only, and read once `counted` has fallen.
struct Span {
  bool given = false;
  Clock::time_point start;
  Clock::time_point end;
};

// One run: the workers are armed together, and each waits at its first request until all have
// asked, so that the five summations start together and not up to a 10 ms pass apart.
double TimeOneRun() {
  std::latch asked(kWorkers);
  std::latch counted(kWorkers);
  std::array<Span, kWorkers> spans;
  std::vector<rt::TThreadPtr<TCountThread>> workers;
  for (int index = 0; index < kWorkers; ++index) {
    auto worker = TCountThread::Create();
    worker->SetOnCountAction([&, index](TCountThread* sender, TCountAction action) {
      Span& span = spans[index];
      if (action == caNeedANum && !span.given) {
        span.given = true;
        asked.arrive_and_wait();
        span.start = Clock::now();
        sender->Num = kTerms;
      } else if (action == caNeedANum) {
        sender->AllowedCount = false;
      } else if (action == caCountResult) {
        span.end = Clock::now();
        counted.count_down();
      }
    });
    workers.push_back(std::move(worker));
  }
  for (auto& worker : workers)
    worker->AllowedCount = true;
  counted.wait();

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
