// The real clock behind TThread::Sleep on Windows. Test programs that need many pauses link a
// fast one instead; nothing else differs between the two.
//
// Windows' timer ticks every 15.6 ms by default, and a plain Sleep(1), or std::this_thread::
// sleep_for, wakes at a tick: a worker's 1 ms pause would last 15 ms or more, and a run would
// take ten times as long as it should. A high-resolution waitable timer wakes within a fraction
// of a millisecond and, unlike raising the timer resolution for the whole system, costs nothing
// while no pause is under way. (Wine's timers are not tick-bound, so this cannot be seen there.)
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "pause.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace rt {
namespace {

// A waitable timer of the calling thread's own: a timer can be armed for one wait at a time.
class TPauseTimer {
 public:
  TPauseTimer() : handle_(Create()) {}
  ~TPauseTimer() {
    if (handle_)
      CloseHandle(handle_);
  }
  TPauseTimer(const TPauseTimer&) = delete;
  TPauseTimer& operator=(const TPauseTimer&) = delete;

  // Waits about `time`, possibly less: the caller waits again for what is left.
  void Wait(std::chrono::nanoseconds time) {
    LARGE_INTEGER due{};
    // Negative: relative to now, in units of 100 ns, rounded up.
    due.QuadPart = -std::max<LONGLONG>(1, (time.count() + 99) / 100);
    if (handle_ && SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE) &&
        WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0)
      return;
    std::this_thread::sleep_for(time);
  }

 private:
  static HANDLE Create() {
    if (HANDLE timer = CreateWaitableTimerExW(
            nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS))
      return timer;
    // Before Windows 10 version 1803 there are no high-resolution timers: raise the system's
    // timer resolution to 1 ms instead, once for the process, and an ordinary timer follows it.
    static const bool raised = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)raised;
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }

  HANDLE handle_;
};

}  // namespace

void PauseThisThread(int milliseconds) {
  thread_local TPauseTimer timer;
  // Never shorter than asked: a timer may fire a little early, so wait again for what is left.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now())
    timer.Wait(until - now);
}

}  // namespace rt
