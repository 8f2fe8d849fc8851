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
#include "thread_end.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace rt {
namespace {

HANDLE CreatePauseTimer() {
  if (HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                            TIMER_ALL_ACCESS))
    return timer;
  // Before Windows 10 version 1803 there are no high-resolution timers: raise the system's timer
  // resolution to 1 ms instead, once for the process, and an ordinary timer follows it.
  static const bool raised = timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)raised;
  return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

// A waitable timer of the calling thread's own, since a timer can be armed for one wait at a
// time; null if none could be made. Made at the thread's first pause and closed when the thread
// ends, by a call that holds the handle itself: the thread-local data are plain values, never an
// object that closes its handle in its destructor (thread_end.h).
HANDLE TimerOfThisThread() {
  thread_local bool made = false;
  thread_local HANDLE timer = nullptr;
  if (!made) {
    made = true;
    timer = CreatePauseTimer();
    if (timer)
      AtThreadEnd([handle = timer] { CloseHandle(handle); });
  }
  return timer;
}

// Waits about `time`, possibly less: the caller waits again for what is left.
void WaitAbout(std::chrono::nanoseconds time) {
  const HANDLE timer = TimerOfThisThread();
  LARGE_INTEGER due{};
  // Negative: relative to now, in units of 100 ns, rounded up.
  due.QuadPart = -std::max<LONGLONG>(1, (time.count() + 99) / 100);
  if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) &&
      WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0)
    return;
  std::this_thread::sleep_for(time);
}

}  // namespace

void PauseThisThread(int milliseconds) {
  // Never shorter than asked: a timer may fire a little early, so wait again for what is left.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now())
    WaitAbout(until - now);
}

}  // namespace rt
