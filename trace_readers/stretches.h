#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "runtime/trace.h"

namespace rt::trace {

// A stretch of one thread's time, from one step to the step that closes it.
struct Stretch {
  enum class What : std::uint8_t {
    kWaitsForLock,  // id, label: the lock
    kHoldsLock,     // id, label: the lock
    kWaitsForUi,    // in Synchronize; id: the call
    kRunsCall,      // UI thread; id: the call; label "Synchronize" or "Queue"
    kSums,          // from the first term's pause to the last's; row, number: the task
    kPauses,        // any other pause; number: the milliseconds asked for
    kRunsEvent,     // UI thread; label: the event
    kIdles,         // UI thread
    kWaitsFor,      // id: the thread waited for
  };
  What what;
  std::uint32_t thread;
  std::int64_t begin_ns;
  std::int64_t end_ns;
  std::int32_t row = 0;     // kSums: the row read for this thread's task, 0 if none was seen
  std::int32_t number = 0;  // kSums: the number read with it; kPauses: the milliseconds
  std::int32_t pauses = 0;  // kSums: how many pauses it took, one per term
  // See What; kSums: the hand-out call while the cell read inside it has not come yet, else 0.
  std::uint64_t id = 0;
  const char* label = nullptr;
};

// A synchronous call, from its caller's wait to the UI thread's run of it.
struct Flow {
  std::uint64_t call;
  std::uint32_t from_thread;
  std::int64_t from_ns;  // the caller begins to wait
  std::uint32_t to_thread;
  std::int64_t to_ns;  // the UI thread begins to run it
};

// Pairs the steps of a trace into stretches, as they are drained: add each Batch's steps in turn.
//
// The workers' term pause is 1 ms: a worker's unbroken series of 1 ms pauses is one summation,
// drawn as one stretch, and its task is the cell that the UI thread read inside the worker's last
// synchronous call before it (its hand-out reads the row's number). The task is found by the
// call, not by time: steps of different threads with the same time may come in either order.
class TraceStretches {
 public:
  void Add(const std::vector<Step>& steps);

  // Closed stretches, in the order they closed.
  const std::vector<Stretch>& Stretches() const { return stretches_; }
  // The stretches still open after the last step added, as if they closed at `now_ns`.
  std::vector<Stretch> Open(std::int64_t now_ns) const;
  // Steps that stand alone: queues, terminates, thread ends.
  const std::vector<Step>& Instants() const { return instants_; }
  const std::vector<Flow>& Flows() const { return flows_; }

 private:
  struct Task {
    std::int32_t row = 0;
    std::int32_t number = 0;
  };
  struct ThreadState {
    // Open stretches, keyed by what they are and their id (a lock, a call, a thread).
    std::map<std::pair<Stretch::What, std::uint64_t>, Stretch> open;
    std::uint64_t task_call = 0;     // the call whose cell read is this thread's task, while unused
    Stretch* summing = nullptr;      // into `open`, while a series of term pauses goes on
    std::uint64_t running_call = 0;  // UI thread: the call it runs
  };

  void Begin(ThreadState& thread, const Step& step, Stretch::What what, std::uint64_t id);
  void End(ThreadState& thread, const Step& step, Stretch::What what, std::uint64_t id);
  void Pause(ThreadState& thread, const Step& step);
  void EndSumming(ThreadState& thread);
  void Call(ThreadState& thread, const Step& step);
  void ReadCell(const ThreadState& thread, const Step& step);

  std::map<std::uint32_t, ThreadState> threads_;
  std::map<std::uint64_t, std::pair<std::uint32_t, std::int64_t>> waiting_calls_;
  std::map<std::uint64_t, Task> reads_;  // the cell read inside each synchronous call
  // Summations whose call's read has not come yet: the call -> the index in stretches_, or
  // kOpen while the summation goes on.
  static constexpr std::size_t kOpen = static_cast<std::size_t>(-1);
  std::map<std::uint64_t, std::size_t> awaiting_read_;
  std::vector<Stretch> stretches_;
  std::vector<Step> instants_;
  std::vector<Flow> flows_;
};

}  // namespace rt::trace
