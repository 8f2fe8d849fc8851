// Measures the calls onto the UI thread against the Win32 API's own cross-thread calls, side by
// side in one run: a synchronous call against SendMessageW to a window of the UI thread, and
// queued calls against one PostMessageW each. The main thread runs the program's message loop with
// the calls hooked to it by the toolkit's pump, as the program does; a driver thread plays the
// worker.
//
// A plain timing program: the main thread must belong to the message loop, and the two kinds of
// call take turns so that machine noise hits both alike.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/tthread.h"
#include "runtime/ui_calls.h"
#include "ui/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;
using Closure = std::function<void()>;

constexpr int kWarmUpRoundTrips = 100;
constexpr int kRoundTrips = 2000;     // of each kind, taking turns
constexpr int kThroughputRounds = 5;  // of each kind, taking turns
constexpr int kQueuedCalls = 100000;
constexpr double kRoundTripGoal = 1.10;  // ours / SendMessageW, median: at most
constexpr double kThroughputGoal = 5.0;  // ours / PostMessageW: at least

// The messages of the peer's window: each carries the closure to run.
constexpr UINT kSentCall = WM_APP + 1;    // wparam: a Closure* of the sender's
constexpr UINT kPostedCall = WM_APP + 2;  // wparam: a Closure* that the window takes over
constexpr UINT kQuit = WM_APP + 3;

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kSentCall:
      (*reinterpret_cast<Closure*>(wparam))();
      return 0;
    case kPostedCall: {
      const std::unique_ptr<Closure> call(reinterpret_cast<Closure*>(wparam));
      (*call)();
      return 0;
    }
    case kQuit:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A message-only window of the UI thread: the receiver of the Win32 API's calls.
HWND NewPeerWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &PeerProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"CalvendraBenchPeer";
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         window_class.hInstance, nullptr);
}

struct Samples {
  std::vector<double> ours;
  std::vector<double> win32;
};

struct Results {
  Samples round_trip_us;
  Samples calls_per_second;
  int failed_posts = 0;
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

// Posts kQueuedCalls trivial calls with `post`, then waits with `drain` until they have all run.
template <typename Post, typename Drain>
double TimeThroughput(Post post, Drain drain) {
  int ran = 0;  // touched by the UI thread only, until the drain has returned
  const auto start = Clock::now();
  for (int i = 0; i < kQueuedCalls; ++i)
    post([&ran] { ++ran; });
  drain();
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  if (ran != kQueuedCalls)
    std::fprintf(stderr, "ui_calls_bench: only %d of %d queued calls ran\n", ran, kQueuedCalls);
  return kQueuedCalls / elapsed.count();
}

// Runs on the driver thread while the main thread runs the message loop; `peer` belongs to the
// main thread.
Results Measure(HWND peer) {
  Results results;
  auto our_sync = [](Closure call) {
    rt::UiCalls::Instance().Synchronize(nullptr, std::move(call));
  };
  auto our_post = [](Closure call) { rt::UiCalls::Instance().Queue(nullptr, std::move(call)); };
  auto win32_sync = [peer](Closure call) {
    SendMessageW(peer, kSentCall, reinterpret_cast<WPARAM>(&call), 0);
  };
  // A post fails only when the UI thread's queue is full; the call is then run by nobody.
  auto win32_post = [peer, &results](Closure call) {
    auto owned = std::make_unique<Closure>(std::move(call));
    if (PostMessageW(peer, kPostedCall, reinterpret_cast<WPARAM>(owned.get()), 0))
      owned.release();
    else
      ++results.failed_posts;
  };
  auto trivial = [] {};
  // Our list keeps queued and synchronous calls in one order, so a final synchronous call runs
  // after every queued one. The system does not: a sent message overtakes posted ones, so the
  // last of the posted calls must say itself that it has run.
  auto our_drain = [&] { our_sync(trivial); };
  auto win32_drain = [&] {
    std::promise<void> drained;
    win32_post([&drained] { drained.set_value(); });
    drained.get_future().wait();
  };

  for (int i = 0; i < kWarmUpRoundTrips; ++i) {
    TimeRoundTrip([&] { our_sync(trivial); });
    TimeRoundTrip([&] { win32_sync(trivial); });
  }
  // Which kind goes first alternates, so neither always follows the other's wake-up.
  for (int i = 0; i < kRoundTrips; ++i) {
    const bool ours_first = i % 2 == 0;
    for (const bool ours : {ours_first, !ours_first}) {
      if (ours)
        results.round_trip_us.ours.push_back(TimeRoundTrip([&] { our_sync(trivial); }));
      else
        results.round_trip_us.win32.push_back(TimeRoundTrip([&] { win32_sync(trivial); }));
    }
  }
  for (int round = 0; round < kThroughputRounds; ++round) {
    results.calls_per_second.ours.push_back(TimeThroughput(our_post, our_drain));
    results.calls_per_second.win32.push_back(TimeThroughput(win32_post, win32_drain));
  }
  return results;
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

void Print(const Results& results) {
  const auto& trips = results.round_trip_us;
  const double trip_ratio = Median(trips.ours) / Median(trips.win32);
  std::printf(
      "sync round trip (%d each, 1 ms pause before each): ours median %.1f us p90 %.1f us, "
      "SendMessageW median %.1f us p90 %.1f us, ratio %.2f (goal <= %.2f: %s)\n",
      kRoundTrips, Median(trips.ours), Percentile(trips.ours, 0.9), Median(trips.win32),
      Percentile(trips.win32, 0.9), trip_ratio, kRoundTripGoal,
      Verdict(trip_ratio <= kRoundTripGoal));
  const auto& rates = results.calls_per_second;
  const double rate_ratio = Median(rates.ours) / Median(rates.win32);
  std::printf(
      "async throughput (%d calls, median of %d rounds): ours %.0f/s, PostMessageW %.0f/s, "
      "ratio %.2f (goal >= %.1f: %s)\n",
      kQueuedCalls, kThroughputRounds, Median(rates.ours), Median(rates.win32), rate_ratio,
      kThroughputGoal, Verdict(rate_ratio >= kThroughputGoal));
  if (results.failed_posts > 0)
    std::printf("PostMessageW failed %d times: the UI thread's queue was full\n",
                results.failed_posts);
}

}  // namespace

int main() {
  ui::TUiCallPump pump;
  const HWND peer = NewPeerWindow();
  if (!peer) {
    std::fprintf(stderr, "ui_calls_bench: cannot create the peer window\n");
    return 1;
  }
  Results results;
  // The driver posts its first call once the loop runs, or finds it queued until then: either
  // way no round trip is timed before the loop has started, the warm-up comes first.
  std::thread driver([&] {
    results = Measure(peer);
    PostMessageW(peer, kQuit, 0, 0);
  });
  ui::RunMessageLoop();
  driver.join();
  DestroyWindow(peer);
  Print(results);
  return 0;
}
