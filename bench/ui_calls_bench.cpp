// Measures the calls onto the UI thread against Qt's own cross-thread calls, side by side in one
// run, with a real Qt event loop on the main thread and the calls hooked to it by ui::TUiCallPump,
// as the program does. A driver thread plays the worker.
//
// A plain timing program rather than a benchmark framework: the main thread must belong to the
// event loop, and the two kinds of call must take turns so that machine noise hits both alike.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "runtime/tthread.h"
#include "runtime/ui_calls.h"
#include "ui/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpRoundTrips = 100;
constexpr int kRoundTrips = 2000;     // of each kind, taking turns
constexpr int kThroughputRounds = 5;  // of each kind, taking turns
constexpr int kQueuedCalls = 100000;
constexpr double kRoundTripGoal = 1.10;  // ours / Qt, median: at most
constexpr double kThroughputGoal = 5.0;  // ours / Qt: at least

struct Samples {
  std::vector<double> ours;
  std::vector<double> qt;
};

struct Results {
  Samples round_trip_us;
  Samples calls_per_second;
};

double Percentile(std::vector<double> samples, double fraction) {
  const auto nth = samples.begin() + static_cast<std::ptrdiff_t>(fraction * (samples.size() - 1));
  std::nth_element(samples.begin(), nth, samples.end());
  return *nth;
}

double Median(const std::vector<double>& samples) {
  return Percentile(samples, 0.5);
}

// One round trip after the pause a counting worker makes between its calls, so that each call
// finds the UI thread asleep, as it does in the program.
template <typename Call>
double TimeRoundTrip(Call call) {
  rt::TThread::Sleep(1);
  const auto start = Clock::now();
  call();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Posts kQueuedCalls trivial calls with `post`, then waits with `sync` until they have all run:
// both kinds keep their calls in order, so the final synchronous call runs last.
template <typename Post, typename Sync>
double TimeThroughput(Post post, Sync sync) {
  int ran = 0;  // touched by the UI thread only, until the final call has returned
  const auto start = Clock::now();
  for (int i = 0; i < kQueuedCalls; ++i)
    post([&ran] { ++ran; });
  sync([] {});
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  if (ran != kQueuedCalls)
    std::fprintf(stderr, "ui_calls_bench: only %d of %d queued calls ran\n", ran, kQueuedCalls);
  return kQueuedCalls / elapsed.count();
}

// Runs on the driver thread while the main thread runs the event loop; `receiver` lives on the
// main thread.
Results Measure(QObject* receiver) {
  auto our_sync = [](auto call) { rt::UiCalls::Instance().Synchronize(nullptr, std::move(call)); };
  auto our_post = [](auto call) { rt::UiCalls::Instance().Queue(nullptr, std::move(call)); };
  auto qt_sync = [receiver](auto call) {
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::BlockingQueuedConnection);
  };
  auto qt_post = [receiver](auto call) {
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
  };
  auto trivial = [] {};

  for (int i = 0; i < kWarmUpRoundTrips; ++i) {
    TimeRoundTrip([&] { our_sync(trivial); });
    TimeRoundTrip([&] { qt_sync(trivial); });
  }
  Results results;
  // Which kind goes first alternates, so neither always follows the other's wake-up.
  for (int i = 0; i < kRoundTrips; ++i) {
    const bool ours_first = i % 2 == 0;
    for (const bool ours : {ours_first, !ours_first}) {
      if (ours)
        results.round_trip_us.ours.push_back(TimeRoundTrip([&] { our_sync(trivial); }));
      else
        results.round_trip_us.qt.push_back(TimeRoundTrip([&] { qt_sync(trivial); }));
    }
  }
  for (int round = 0; round < kThroughputRounds; ++round) {
    results.calls_per_second.ours.push_back(TimeThroughput(our_post, our_sync));
    results.calls_per_second.qt.push_back(TimeThroughput(qt_post, qt_sync));
  }
  return results;
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

void Print(const Results& results) {
  const auto& trips = results.round_trip_us;
  const double trip_ratio = Median(trips.ours) / Median(trips.qt);
  std::printf(
      "sync round trip (%d each, 1 ms pause before each): ours median %.1f us p90 %.1f us, "
      "Qt median %.1f us p90 %.1f us, ratio %.2f (goal <= %.2f: %s)\n",
      kRoundTrips, Median(trips.ours), Percentile(trips.ours, 0.9), Median(trips.qt),
      Percentile(trips.qt, 0.9), trip_ratio, kRoundTripGoal, Verdict(trip_ratio <= kRoundTripGoal));
  const auto& rates = results.calls_per_second;
  const double rate_ratio = Median(rates.ours) / Median(rates.qt);
  std::printf(
      "async throughput (%d calls, median of %d rounds): ours %.0f/s, Qt %.0f/s, ratio %.2f "
      "(goal >= %.1f: %s)\n",
      kQueuedCalls, kThroughputRounds, Median(rates.ours), Median(rates.qt), rate_ratio,
      kThroughputGoal, Verdict(rate_ratio >= kThroughputGoal));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ui::TUiCallPump pump;
  QObject receiver;  // Qt's calls land on the main thread through it

  Results results;
  std::thread driver;
  // The driver starts once the event loop runs, so no call waits for the loop to start.
  QTimer::singleShot(0, &application, [&] {
    driver = std::thread([&] {
      results = Measure(&receiver);
      QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    });
  });
  application.exec();
  driver.join();
  Print(results);
  return 0;
}
