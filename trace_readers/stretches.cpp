/*
 * Turns drained steps into closed stretches, instants and caller-to-UI flows, in one pass and
 * without sorting by time. Add hands each step to its thread's ThreadState, where Begin opens a
 * stretch under its kind and id and End moves it to stretches_. Facts that two threads share go
 * through maps keyed by the call: waiting_calls_ for flows, reads_ and awaiting_read_ for a
 * summation's row. Whichever side comes first leaves its part there for the other.
 */
#include "stretches.h"

#include <string_view>
#include <utility>

namespace rt::trace {
namespace {

constexpr std::int32_t kTermPauseMs = 1;

bool IsTermPause(const Step& step) {
  return (step.kind == Kind::kPauseBegins || step.kind == Kind::kPauseEnds) &&
         step.number == kTermPauseMs;
}

}  // namespace

void TraceStretches::Add(const std::vector<Step>& steps) {
  using W = Stretch::What;
  for (const Step& step : steps) {
    ThreadState& thread = threads_[step.thread];
    // Any other step of the thread closes the series before it is handled itself. The stretch ends
    // with its last pause, not at this step: with pauses ending at 10 and 20 and a lock wait at
    // 35, it ends at 20.
    if (thread.summing && !IsTermPause(step))
      EndSumming(thread);
    switch (step.kind) {
      case Kind::kQueues:
      case Kind::kTerminates:
      case Kind::kThreadEnds:
        instants_.push_back(step);
        break;
      case Kind::kCellRead:
        ReadCell(thread, step);
        break;
      case Kind::kCellWritten:
        break;
      case Kind::kLockWaits:
        Begin(thread, step, W::kWaitsForLock, step.id);
        break;
      case Kind::kLockHeld:
        End(thread, step, W::kWaitsForLock, step.id);
        Begin(thread, step, W::kHoldsLock, step.id);
        break;
      case Kind::kLockReleased:
        End(thread, step, W::kHoldsLock, step.id);
        break;
      case Kind::kSyncWaits:
      case Kind::kCallBegins:
        Call(thread, step);
        break;
      case Kind::kSyncReleased:
        End(thread, step, W::kWaitsForUi, step.id);
        break;
      case Kind::kCallEnds:
        End(thread, step, W::kRunsCall, step.id);
        // Cells read after this belong to no call, so ReadCell must not take them for a task.
        thread.running_call = 0;
        break;
      case Kind::kPauseBegins:
      case Kind::kPauseEnds:
        Pause(thread, step);
        break;
      case Kind::kEventBegins:
        Begin(thread, step, W::kRunsEvent, 0);
        break;
      case Kind::kEventEnds:
        End(thread, step, W::kRunsEvent, 0);
        break;
      case Kind::kIdleBegins:
        Begin(thread, step, W::kIdles, 0);
        break;
      case Kind::kIdleEnds:
        End(thread, step, W::kIdles, 0);
        break;
      case Kind::kWaitForBegins:
        Begin(thread, step, W::kWaitsFor, step.id);
        break;
      case Kind::kWaitForEnds:
        End(thread, step, W::kWaitsFor, step.id);
        break;
    }
  }
}

std::vector<Stretch> TraceStretches::Open(std::int64_t now_ns) const {
  std::vector<Stretch> open;
  for (const auto& [id, thread] : threads_) {
    for (const auto& [key, stretch] : thread.open) {
      // A copy, so that closing it at now_ns leaves the kept stretch open.
      open.push_back(stretch);
      open.back().end_ns = now_ns;
    }
  }
  return open;
}

void TraceStretches::Begin(ThreadState& thread, const Step& step, Stretch::What what,
                           std::uint64_t id) {
  thread.open[{what, id}] = {what,        step.thread, step.ns, step.ns,   0,
                             step.number, 0,           id,      step.label};
}

// A close without its open is a stretch that began before anyone listened: it is left out.
void TraceStretches::End(ThreadState& thread, const Step& step, Stretch::What what,
                         std::uint64_t id) {
  const auto open = thread.open.find({what, id});
  if (open == thread.open.end())
    return;
  open->second.end_ns = step.ns;
  stretches_.push_back(open->second);
  thread.open.erase(open);
}

void TraceStretches::Pause(ThreadState& thread, const Step& step) {
  const bool begins = step.kind == Kind::kPauseBegins;
  if (!IsTermPause(step)) {
    if (begins)
      Begin(thread, step, Stretch::What::kPauses, 0);
    else
      End(thread, step, Stretch::What::kPauses, 0);
    return;
  }
  if (begins && !thread.summing) {
    Begin(thread, step, Stretch::What::kSums, 0);
    // A map's nodes stay put, so this pointer holds while other stretches open and close, until
    // EndSumming erases the entry.
    thread.summing = &thread.open[{Stretch::What::kSums, 0}];
    // Taking the call out gives its row to one summation only: a second series with no new
    // synchronous call in between has none.
    const std::uint64_t call = std::exchange(thread.task_call, 0);
    if (call == 0)
      return;  // a summation without a hand-out has no row
    if (const auto read = reads_.find(call); read != reads_.end()) {
      thread.summing->row = read->second.row;
      thread.summing->number = read->second.number;
      reads_.erase(read);
    } else {
      awaiting_read_[call] = kOpen;
      // Only the stretch's own id changes; its key in the map stays 0, under which EndSumming
      // erases it.
      thread.summing->id = call;
    }
  } else if (!begins && thread.summing) {
    ++thread.summing->pauses;
    thread.summing->end_ns = step.ns;
  }
}

void TraceStretches::EndSumming(ThreadState& thread) {
  const auto key = std::pair{Stretch::What::kSums, std::uint64_t{0}};
  const std::uint64_t awaited = thread.summing->id;
  if (thread.summing->pauses > 0) {
    stretches_.push_back(*thread.summing);
    if (awaited != 0)
      awaiting_read_[awaited] = stretches_.size() - 1;
  } else if (awaited != 0) {
    // A series with no finished pause is dropped, and its entry with it: a kOpen left behind would
    // send ReadCell to a null summing.
    awaiting_read_.erase(awaited);
  }
  thread.open.erase(key);
  thread.summing = nullptr;
}

// The caller's wait and the UI thread's run of the same call, which may come in either order when
// both fall on the same nanosecond.
void TraceStretches::Call(ThreadState& thread, const Step& step) {
  const bool waits = step.kind == Kind::kSyncWaits;
  if (waits) {
    Begin(thread, step, Stretch::What::kWaitsForUi, step.id);
    thread.task_call = step.id;
  } else {
    Begin(thread, step, Stretch::What::kRunsCall, step.id);
    thread.running_call = step.id;
    // A queued call has no waiting caller to pair with, so its entry would stay in waiting_calls_.
    if (step.label != std::string_view(kSynchronizeLabel))
      return;
  }
  if (step.id == 0)
    return;  // made before anyone listened
  const auto other = waiting_calls_.find(step.id);
  if (other == waiting_calls_.end()) {
    waiting_calls_[step.id] = {step.thread, step.ns};
    return;
  }
  const auto [thread_id, ns] = other->second;
  flows_.push_back(waits ? Flow{step.id, step.thread, step.ns, thread_id, ns}
                         : Flow{step.id, thread_id, ns, step.thread, step.ns});
  waiting_calls_.erase(other);
}

void TraceStretches::ReadCell(const ThreadState& thread, const Step& step) {
  const std::uint64_t call = thread.running_call;
  if (call == 0)
    return;
  const auto awaiting = awaiting_read_.find(call);
  if (awaiting == awaiting_read_.end()) {
    reads_[call] = {step.row, step.number};
    return;
  }
  // An index, not a pointer, stands for a closed summation, as stretches_ may move when it grows.
  // kOpen means that the caller's summing is still set.
  Stretch& summing =
      awaiting->second == kOpen ? *threads_[CallerOf(call)].summing : stretches_[awaiting->second];
  summing.row = step.row;
  summing.number = step.number;
  // Tells EndSumming that no read is awaited any more, so that it does not enter the call again.
  summing.id = 0;
  awaiting_read_.erase(awaiting);
}

}  // namespace rt::trace
