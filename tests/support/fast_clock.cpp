#include "fast_clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/pause.h"
#include "runtime/timer_slack.h"

namespace fast_clock {
namespace {

thread_local Paused this_thread;
std::atomic<std::int64_t> all_pauses{0};
std::atomic<std::int64_t> all_milliseconds{0};

}  // namespace

Paused ThisThread() {
  return this_thread;
}

Paused AllThreads() {
  return {all_pauses.load(), all_milliseconds.load()};
}

}  // namespace fast_clock

namespace rt {

void PauseThisThread(int milliseconds) {
  // With the default timer slack a 1 us pause would take fifty times as long.
  rt::TightenTimerSlackOfThisThread();
  ++fast_clock::this_thread.pauses;
  fast_clock::this_thread.milliseconds += milliseconds;
  ++fast_clock::all_pauses;
  fast_clock::all_milliseconds += milliseconds;
  // Never shorter than asked, as the real clock: under MinGW, sleep_for sleeps in whole
  // milliseconds and can return at once from a pause below one.
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(milliseconds);
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now())
    std::this_thread::sleep_for(until - now);
}

}  // namespace rt
