#include "ui_calls.h"

#include <algorithm>
#include <iterator>

#include "error_report.h"

namespace rt {

UiCalls& UiCalls::Instance() {
  static UiCalls calls;
  return calls;
}

void UiCalls::BindToCurrentThread() {
  ui_thread_ = std::this_thread::get_id();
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
    call();
    return;
  }
  SyncState state;
  Push({std::move(call), owner, &state});
  {
    std::unique_lock lock(mutex_);
    call_done_.wait(lock, [&] { return state.done; });
  }
  Trace(TraceStep::kResumed, &state);
  if (state.error)
    std::rethrow_exception(state.error);
}

void UiCalls::Queue(const void* owner, Closure call) {
  Push({std::move(call), owner, nullptr});
}

void UiCalls::Push(Call call) {
  Trace(TraceStep::kPushed, call.sync);
  WakeUp wake_up;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(call));
    // One wake-up is enough until RunPending has seen the list; asking the event loop once per
    // call would cost a posted event each.
    if (!wake_up_posted_) {
      wake_up_posted_ = true;
      wake_up = wake_up_;
    }
  }
  ui_wake_.notify_one();  // only the UI thread waits on it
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
  if (taken_.empty()) {
    taken_.swap(pending_);
  } else {
    // A call that runs a message loop of its own (a modal box) runs the rest of its batch there.
    std::move(pending_.begin(), pending_.end(), std::back_inserter(taken_));
    pending_.clear();
  }
  return taken_.size();
}

std::optional<UiCalls::Call> UiCalls::NextTaken() {
  std::lock_guard lock(taken_mutex_);
  if (taken_.empty())
    return std::nullopt;
  Call call = std::move(taken_.front());
  taken_.pop_front();
  return call;
}

void UiCalls::Run(Call call) {
  Trace(TraceStep::kRunStarts, call.sync);
  if (!call.sync) {
    try {
      call.run();
    } catch (...) {
      ReportError(std::current_exception());
    }
    Trace(TraceStep::kRunEnds, nullptr);
    return;
  }
  std::exception_ptr error;
  try {
    call.run();
  } catch (...) {
    error = std::current_exception();
  }
  Trace(TraceStep::kRunEnds, call.sync);
  // The closure goes before its caller is released: it may refer into the caller's frame.
  call.run = nullptr;
  {
    std::lock_guard lock(mutex_);
    call.sync->error = error;
    call.sync->done = true;
  }
  call_done_.notify_all();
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
    {
      std::unique_lock lock(mutex_);
      // Taken calls that are still waiting come first: this may run inside a call of a batch.
      ui_wake_.wait(lock, [&] { return done() || TakePendingLocked() > 0; });
      if (done())
        return;
    }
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
  std::deque<Call> dropped;
  std::lock_guard lock(mutex_);
  std::lock_guard taken_lock(taken_mutex_);
  for (std::deque<Call>* calls : {&taken_, &pending_}) {
    std::deque<Call> kept;
    for (Call& call : *calls)
      (call.sync || call.owner != owner ? kept : dropped).push_back(std::move(call));
    calls->swap(kept);
  }
}

void UiCalls::Close() {
  std::deque<Call> dropped;
  std::deque<Call> dropped_taken;
  std::lock_guard lock(mutex_);
  std::lock_guard taken_lock(taken_mutex_);
  dropped.swap(pending_);
  dropped_taken.swap(taken_);
  wake_up_ = nullptr;
  wake_up_posted_ = false;
}
}  // namespace rt
