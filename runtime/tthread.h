#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "trace.h"
#include "ui_calls.h"

namespace rt {

class TThread;

// Frees a thread object the way its owner must: stop it, wait for it, drop the calls still queued
// in its name, then destroy it. Doing all that before any destructor runs keeps Execute, and those
// calls, from running on a half-destroyed object.
struct TThreadFree {
  void operator()(TThread* thread) const;
};

// The owning handle of a thread object.
template <class T>
using TThreadPtr = std::unique_ptr<T, TThreadFree>;

// A thread whose body is the virtual Execute, run once on a thread of its own.
//
// The object outlives its thread: the thread never frees the object, its owner does, through
// TThreadPtr. The owner's calls (Terminate, WaitFor, freeing) are for one thread at a time.
class TThread {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts `thread`, whose construction has completed, and hands it back. Derived classes make
  // their objects only through a factory that ends here, so Execute never runs on an object
  // that is still being constructed. When the system cannot create the thread, this throws its
  // std::system_error and the object is freed: no thread object remains. `name` is the thread's
  // name in the trace.
  template <class T>
  static TThreadPtr<T> Start(TThreadPtr<T> thread, std::string name = "thread") {
    thread->Launch(std::move(name));
    return thread;
  }

  // Asks the thread to stop: sets Terminated and nothing else. It neither wakes nor interrupts;
  // Execute reads the flag when it chooses to.
  void Terminate() {
    trace::Note(trace::Kind::kTerminates, {.id = trace_id_});
    terminated_ = true;
  }
  bool Terminated() const { return terminated_; }

  // Waits until the thread has ended and returns its exit code, 0. On the UI thread it keeps
  // running the pending calls onto the UI thread while it waits, so a thread that is itself
  // waiting in Synchronize can finish; on any other thread it is a plain wait.
  int WaitFor();

  // The exception that escaped Execute, if one did; kept until the object is freed. Read it once
  // WaitFor has returned.
  std::exception_ptr FatalException() const { return fatal_exception_; }

  // Pauses the calling thread for at least `milliseconds`. Terminate does not cut it short.
  static void Sleep(int milliseconds);

  // The calls onto the UI thread (see UiCalls), made in `thread`'s name or, with null, in no
  // thread's name. Freeing a thread object drops its queued calls that have not run yet.
  static void Synchronize(TThread* thread, Closure call) {
    UiCalls::Instance().Synchronize(thread, std::move(call));
  }
  static void Queue(TThread* thread, Closure call) {
    UiCalls::Instance().Queue(thread, std::move(call));
  }

 protected:
  TThread() = default;
  // By now the thread has ended: the only way to free a thread object is TThreadFree, which waits
  // first.
  virtual ~TThread();

  // The thread body. Not run at all if Terminated is set before the thread first runs.
  virtual void Execute() = 0;

 private:
  friend struct TThreadFree;

  void Launch(std::string name);
  void Run();  // the thread's own function

  // Who the thread is in the trace; written before the thread starts.
  std::uint32_t trace_id_ = 0;
  std::string name_;

  std::atomic<bool> terminated_{false};
  // Set once Execute has returned or thrown. Atomic, because the UI thread's WaitFor reads it
  // under the call list's lock instead of end_mutex_.
  std::atomic<bool> ended_{false};
  // A plain wait for the end. Not std::atomic::wait: where the system offers no futex, as on
  // Windows, the standard library this program is built with can miss that wait's wake-up and
  // leave the waiter asleep for good.
  std::mutex end_mutex_;
  std::condition_variable end_;
  std::exception_ptr fatal_exception_;  // written by the thread before ended_, read after it
  std::thread thread_;
};

}  // namespace rt
