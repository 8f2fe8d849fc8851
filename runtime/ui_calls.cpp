#include "ui_calls.h"

#include <algorithm>
#include <iterator>

#include "error_report.h"
#include "trace.h"

namespace rt {

UiCalls& UiCalls::Instance() {
  static UiCalls calls;
  return calls;
}

void UiCalls::BindToCurrentThread() {
  ui_thread_ = std::this_thread::get_id();
  trace::NameThisThread(trace::kUiThreadName);
  std::lock_guard lock(mutex_);
  closed_ = false;
}

bool UiCalls::IsUiThread() const {
  return ui_thread_ == std::this_thread::get_id();
}

void UiCalls::SetWakeUp(WakeUp wake_up) {
  std::lock_guard lock(mutex_);
  wake_up_ = std::move(wake_up);
  wake_up_posted_ = false;
}

void UiCalls::Synchronize(const void* owner, Closure call) {
  if (IsUiThread()) {
    {
      std::lock_guard lock(mutex_);
      if (closed_)
        throw EUiCallsClosed();
    }
    call();
    return;
  }
  SyncState state;
  const std::uint64_t id = trace::NoteNewCall(trace::Kind::kSyncWaits);
  Push({std::move(call), owner, &state, id});
  // Released by the call's run, or by its refusal: at once if Push refused it, by Close if Close
  // drops it while it waits.
  {
    std::unique_lock lock(mutex_);
    call_done_.wait(lock, [&] { return state.done; });
  }
  trace::Note(trace::Kind::kSyncReleased, {.id = id});
  if (state.error)
    std::rethrow_exception(state.error);
}

void UiCalls::Queue(const void* owner, Closure call) {
  Push({std::move(call), owner, nullptr, trace::NoteNewCall(trace::Kind::kQueues)});
}

void UiCalls::Push(Call call) {
  WakeUp wake_up;
  bool ui_waiting = false;
  {
    std::unique_lock lock(mutex_);
    if (closed_) {
      lock.unlock();
      Refuse(std::move(call));
      return;
    }
    pending_.push_back(std::move(call));
    // One wake-up is enough until RunPending has seen the list; asking the event loop once per
    // call would cost a posted event each.
    if (!wake_up_posted_) {
      wake_up_posted_ = true;
      wake_up = wake_up_;
    }
    ui_waiting = ui_waiting_;
  }
  if (ui_waiting)
    ui_wake_.notify_one();
  CallWakeUp(wake_up);
}

void UiCalls::CallWakeUp(const WakeUp& wake_up) {
  if (!wake_up || wake_up())
    return;
  // Nothing is on its way to the UI thread after all. Left set, the mark would keep every later
  // call from asking again, and the calls would wait for a wake-up that never comes. Cleared,
  // the next call asks again. A RunPending or another failed wake-up may have cleared it since,
  // and another call may have set it again and woken the UI thread: clearing it then costs one
  // wake-up too many, never one too few.
  std::lock_guard lock(mutex_);
  wake_up_posted_ = false;
}

std::size_t UiCalls::TakePending() {
  std::lock_guard lock(mutex_);
  return TakePendingLocked();
}

std::size_t UiCalls::TakePendingLocked() {
  std::lock_guard taken_lock(taken_mutex_);
  if (taken_next_ == taken_.size()) {
    // The lists trade places, each keeping its memory for the next run, so that a steady stream
    // of calls allocates nothing for the lists.
    taken_.clear();
    taken_next_ = 0;
    taken_.swap(pending_);
  } else {
    // A call that runs a message loop of its own (a modal box) runs the rest of its batch there.
    std::move(pending_.begin(), pending_.end(), std::back_inserter(taken_));
    pending_.clear();
  }
  return taken_.size() - taken_next_;
}

std::optional<UiCalls::Call> UiCalls::NextTaken() {
  std::lock_guard lock(taken_mutex_);
  if (taken_next_ == taken_.size())
    return std::nullopt;
  return std::move(taken_[taken_next_++]);
}

void UiCalls::Run(Call call) {
  trace::Note(
      trace::Kind::kCallBegins,
      {.id = call.trace_id, .label = call.sync ? trace::kSynchronizeLabel : trace::kQueueLabel});
  if (!call.sync) {
    try {
      call.run();
    } catch (...) {
      ReportError(std::current_exception());
    }
    CallRan(call.trace_id);
    return;
  }
  std::exception_ptr error;
  try {
    call.run();
  } catch (...) {
    error = std::current_exception();
  }
  CallRan(call.trace_id);
  // The closure goes before its caller is released: it may refer into the caller's frame.
  call.run = nullptr;
  {
    std::lock_guard lock(mutex_);
    call.sync->error = error;
    call.sync->done = true;
  }
  call_done_.notify_all();
}

void UiCalls::CallRan(std::uint64_t trace_id) {
  trace::Note(trace::Kind::kCallEnds, {.id = trace_id});
  if (const RunHook hook = run_hook_.load(std::memory_order_relaxed))
    hook();
}

void UiCalls::RunPending() {
  // Only the calls that are here already: calls made meanwhile wait for the next wake-up, so a
  // busy worker cannot keep the event loop from its own events.
  for (auto left = TakePending(); left > 0; --left) {
    auto call = NextTaken();
    if (!call)
      break;  // a nested loop ran the rest, or they were dropped
    Run(std::move(*call));
  }
  WakeUp wake_up;
  {
    std::lock_guard lock(mutex_);
    wake_up_posted_ = !pending_.empty();
    if (wake_up_posted_)
      wake_up = wake_up_;
  }
  CallWakeUp(wake_up);
}

void UiCalls::ServeUntil(const std::function<bool()>& done) {
  for (;;) {
    bool idled = false;
    bool finished = false;
    {
      std::unique_lock lock(mutex_);
      // Taken calls that are still waiting come first: this may run inside a call of a batch.
      const auto ready = [&] { return done() || TakePendingLocked() > 0; };
      // Idle while it sleeps, as an event loop is, so that a trace tells this wait, which serves
      // the calls, from one that only waits. Noted with the lock released, which the callers
      // need; the wait looks at its condition again first.
      if (!ready() && trace::On()) {
        lock.unlock();
        trace::Write(trace::Kind::kIdleBegins);
        idled = true;
        lock.lock();
      }
      ui_waiting_ = true;
      ui_wake_.wait(lock, ready);
      ui_waiting_ = false;
      finished = done();
    }
    if (idled)
      trace::Note(trace::Kind::kIdleEnds);
    if (finished)
      return;
    if (auto call = NextTaken())
      Run(std::move(*call));
  }
}

void UiCalls::Notify() {
  // Taking the lock orders this wake-up after the waiter's last look at its condition, so the
  // waiter cannot miss it.
  { std::lock_guard lock(mutex_); }
  ui_wake_.notify_one();
}

void UiCalls::DropQueuedBy(const void* owner) {
  // Declared before the locks, so the dropped closures are destroyed after they are released.
  std::vector<Call> dropped;
  const auto drop_from = [&](std::vector<Call>& calls, std::size_t first) {
    const auto gone = std::stable_partition(
        calls.begin() + first, calls.end(),
        [owner](const Call& call) { return call.sync || call.owner != owner; });
    std::move(gone, calls.end(), std::back_inserter(dropped));
    calls.erase(gone, calls.end());
  };
  std::lock_guard lock(mutex_);
  std::lock_guard taken_lock(taken_mutex_);
  drop_from(taken_, taken_next_);
  drop_from(pending_, 0);
}

void UiCalls::Close() {
  std::vector<Call> dropped;
  {
    std::lock_guard lock(mutex_);
    std::lock_guard taken_lock(taken_mutex_);
    closed_ = true;
    dropped.swap(pending_);
    // Those before taken_next_ have run and been released: only what they left behind is there.
    std::move(taken_.begin() + taken_next_, taken_.end(), std::back_inserter(dropped));
    taken_.clear();
    taken_next_ = 0;
    wake_up_ = nullptr;
    wake_up_posted_ = false;
  }
  for (Call& call : dropped)
    Refuse(std::move(call));
}

void UiCalls::Refuse(Call&& call) {
  // The closure goes before its caller is released, as after a run.
  call.run = nullptr;
  if (!call.sync)
    return;
  {
    std::lock_guard lock(mutex_);
    call.sync->error = std::make_exception_ptr(EUiCallsClosed());
    call.sync->done = true;
  }
  call_done_.notify_all();
}

}  // namespace rt
