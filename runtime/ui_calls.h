#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rt {

namespace for_tests {
struct UiCallsSeam;
}  // namespace for_tests

using Closure = std::function<void()>;

// Raised in a synchronous caller whose call the UI thread will never run: the list was closed
// before the call ran (UiCalls::Close).
class EUiCallsClosed : public std::runtime_error {
 public:
  EUiCallsClosed() : std::runtime_error("the UI thread takes no more calls") {}
};

// The one first-in, first-out list of calls that other threads make onto the UI thread.
//
// Synchronous and asynchronous calls share the list, so they run strictly in the order in which
// they were made, across all threads. Every new call wakes the UI thread through the wake-up hook;
// the UI thread then runs the list with RunPending, and while it waits for something (a thread's
// end) it keeps running it with ServeUntil.
//
// Thread-safe, except where a function says it belongs to the UI thread.
class UiCalls {
 public:
  // The one list of the process.
  static UiCalls& Instance();

  // Makes the calling thread the UI thread: the one that runs the calls. Opens the list to calls,
  // also after Close.
  void BindToCurrentThread();
  bool IsUiThread() const;

  // Wakes the UI thread; returns false when it could not.
  using WakeUp = std::function<bool()>;

  // Called, outside the list's lock, when the list needs the UI thread's attention: once for a
  // run of calls, not for each call. The first call made after RunPending has emptied the list
  // calls it again, and so does RunPending itself when it leaves calls behind. A wake-up that
  // fails counts as none: the next call tries again.
  void SetWakeUp(WakeUp wake_up);

  // Runs `call` on the UI thread and returns when it has run; an exception that `call` raises is
  // raised again here. On the UI thread itself `call` runs at once. Once the list is closed,
  // `call` never runs: it is destroyed and EUiCallsClosed is raised here instead, as `call`'s own
  // exception would be.
  void Synchronize(const void* owner, Closure call);

  // Hands `call` to the UI thread and returns at once. An exception that `call` raises goes to
  // the error report and is discarded. Once the list is closed, `call` is dropped unrun. `owner`
  // (may be null) names the thread object that queued it, so that DropQueuedBy can drop it.
  void Queue(const void* owner, Closure call);

  // UI thread: runs the calls that are pending when it starts, each with the list's lock
  // released. Calls made meanwhile wait for the next wake-up, so a busy worker cannot starve the
  // event loop. Never throws.
  void RunPending();

  // UI thread: runs pending calls until `done()` holds. `done` is read under the list's lock;
  // whoever makes it true must call Notify afterwards, or the UI thread may sleep on.
  void ServeUntil(const std::function<bool()>& done);

  // Wakes the UI thread in ServeUntil so that it reads its condition again.
  void Notify();

  // Drops the asynchronous calls that `owner` queued and that have not run.
  void DropQueuedBy(const void* owner);

  // Closes the list, for the end of the UI thread's window: drops every pending call unrun and
  // stops waking the UI thread. A synchronous caller whose call was pending, or who calls later,
  // gets EUiCallsClosed instead of waiting for ever; no closure runs after this.
  void Close();

 private:
  // What a test sets to see each call as it has run (ui_calls_for_tests.h).
  friend struct for_tests::UiCallsSeam;
  using RunHook = void (*)();

  // What a synchronous caller waits for; it lives on the caller's stack, which is safe because
  // the caller does not return before `done` is set.
  struct SyncState {
    bool done = false;  // guarded by mutex_
    std::exception_ptr error;
  };
  struct Call {
    Call(Closure closure, const void* owner, SyncState* sync, std::uint64_t trace_id)
        : owner(owner), sync(sync), trace_id(trace_id) {
      run.swap(closure);
    }
    // A moved call takes its closure along and leaves none behind, so that the closure is gone
    // once the call that ran has been cleared. std::function's own move may copy the closure and
    // keep it in the source too (libc++ does so with a small one, in the browser build); the
    // copy left in the list would outlive the release of its caller.
    Call(Call&& other) noexcept : owner(other.owner), sync(other.sync), trace_id(other.trace_id) {
      run.swap(other.run);
    }
    Call& operator=(Call&& other) noexcept {
      Closure().swap(run);
      run.swap(other.run);
      owner = other.owner;
      sync = other.sync;
      trace_id = other.trace_id;
      return *this;
    }

    Closure run;
    const void* owner;       // null for calls queued in no thread's name
    SyncState* sync;         // null for asynchronous calls
    std::uint64_t trace_id;  // 0 when nobody listened as it was made
  };

  UiCalls() = default;
  void Push(Call call);      // refuses it once the list is closed
  void Refuse(Call&& call);  // with mutex_ released: drops `call`, releasing its caller
  // UI thread: moves the calls made so far behind those taken before; returns how many are taken.
  std::size_t TakePending();
  std::size_t TakePendingLocked();         // with mutex_ held
  std::optional<Call> NextTaken();         // the oldest taken call, out of the list
  void Run(Call call);                     // with mutex_ released
  void CallRan(std::uint64_t trace_id);    // with mutex_ released
  void CallWakeUp(const WakeUp& wake_up);  // with mutex_ released

  // The calls wait in two lists, oldest first: those made since the UI thread last looked, and
  // those it has taken from them in one go and runs one by one. The threads that make calls and
  // the UI thread thus meet at mutex_ once per run of calls, not once per call. Only the UI thread
  // adds to taken_, under both locks (mutex_ first); DropQueuedBy may take calls out of either.
  std::mutex mutex_;
  std::condition_variable ui_wake_;    // a call was added, or Notify
  std::condition_variable call_done_;  // a synchronous call has run
  std::vector<Call> pending_;          // guarded by mutex_
  bool wake_up_posted_ = false;        // guarded by mutex_: a wake-up is on its way
  bool ui_waiting_ = false;            // guarded by mutex_: the UI thread sleeps in ServeUntil
  bool closed_ = false;                // guarded by mutex_: from Close to BindToCurrentThread
  WakeUp wake_up_;                     // guarded by mutex_
  std::mutex taken_mutex_;
  std::vector<Call> taken_;     // guarded by taken_mutex_; those before taken_next_ have run
  std::size_t taken_next_ = 0;  // guarded by taken_mutex_
  std::atomic<std::thread::id> ui_thread_{};
  std::atomic<RunHook> run_hook_{nullptr};
};

}  // namespace rt
