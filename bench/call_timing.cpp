#include "call_timing.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "runtime/tthread.h"
#include "runtime/ui_calls.h"
#include "stats.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpRoundTrips = 100;
constexpr int kRoundTrips = 2000;  // of each kind, taking turns
// Of each kind, taking turns: a median of that many that another build's load does not sway.
constexpr int kThroughputRounds = 9;
constexpr int kQueuedCalls = 100000;

// One round trip after the pause a counting worker makes between its calls, so that each call
// finds the UI thread asleep, as it does in the program.
double TimeRoundTrip(const CallKind& kind) {
  rt::TThread::Sleep(1);
  const auto start = Clock::now();
  kind.sync([] {});
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Posts kQueuedCalls trivial calls, then waits until they have all run.
double TimeThroughput(const CallKind& kind) {
  int ran = 0;  // touched by the UI thread only, until the drain has returned
  const auto start = Clock::now();
  for (int i = 0; i < kQueuedCalls; ++i)
    kind.post([&ran] { ++ran; });
  kind.drain();
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  if (ran != kQueuedCalls)
    std::fprintf(stderr, "ui_calls_bench: only %d of %d queued calls ran\n", ran, kQueuedCalls);
  return kQueuedCalls / elapsed.count();
}

}  // namespace

CallKind OurCalls() {
  CallKind ours;
  ours.sync = [](Closure call) { rt::UiCalls::Instance().Synchronize(nullptr, std::move(call)); };
  ours.post = [](Closure call) { rt::UiCalls::Instance().Queue(nullptr, std::move(call)); };
  ours.drain = [sync = ours.sync] { sync([] {}); };
  return ours;
}

CallFigures TimeCalls(const CallKind& ours, const CallKind& peer) {
  for (int i = 0; i < kWarmUpRoundTrips; ++i) {
    TimeRoundTrip(ours);
    TimeRoundTrip(peer);
  }
  CallFigures figures;
  // Which kind goes first alternates, so neither always follows the other's wake-up.
  for (int i = 0; i < kRoundTrips; ++i) {
    const bool ours_first = i % 2 == 0;
    for (const bool is_ours : {ours_first, !ours_first}) {
      auto& samples = is_ours ? figures.round_trip_us.ours : figures.round_trip_us.peer;
      samples.push_back(TimeRoundTrip(is_ours ? ours : peer));
    }
  }
  for (int round = 0; round < kThroughputRounds; ++round) {
    figures.calls_per_second.ours.push_back(TimeThroughput(ours));
    figures.calls_per_second.peer.push_back(TimeThroughput(peer));
  }
  return figures;
}

void PrintCallFigures(const CallFigures& figures, const char* peer_sync, const char* peer_post,
                      CallGoals goals) {
  const auto& trips = figures.round_trip_us;
  const double trip_ratio = Median(trips.ours) / Median(trips.peer);
  std::printf(
      "sync round trip (%d each, 1 ms pause before each): ours median %.1f us p90 %.1f us, "
      "%s median %.1f us p90 %.1f us, ratio %.2f (goal <= %.2f: %s)\n",
      kRoundTrips, Median(trips.ours), Percentile(trips.ours, 0.9), peer_sync, Median(trips.peer),
      Percentile(trips.peer, 0.9), trip_ratio, goals.round_trip_at_most,
      Verdict(trip_ratio <= goals.round_trip_at_most));
  const auto& rates = figures.calls_per_second;
  const double rate_ratio = Median(rates.ours) / Median(rates.peer);
  std::printf(
      "async throughput (%d calls, median of %d rounds): ours %.0f/s, %s %.0f/s, ratio %.2f "
      "(goal >= %.1f: %s)\n",
      kQueuedCalls, kThroughputRounds, Median(rates.ours), peer_post, Median(rates.peer),
      rate_ratio, goals.throughput_at_least, Verdict(rate_ratio >= goals.throughput_at_least));
}
