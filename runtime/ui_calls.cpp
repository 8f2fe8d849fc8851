#include "ui_calls.h"

#include "error_report.h"
#include "trace.h"

namespace rt {

UiCalls& UiCalls::Instance() {
  static UiCalls calls;
  return calls;
}

void UiCalls::BindToCurrentThread() {
  ui_thread_ = std::this_thread::get_id();
  trace::NameThisThread("UI");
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
  const std::uint64_t id = trace::NoteNewCall(trace::Kind::kSyncWaits);
  Push({std::move(call), owner, &state, id});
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

std::size_t UiCalls::PendingCount() {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

std::optional<UiCalls::Call> UiCalls::TakeFront() {
  std::lock_guard lock(mutex_);
  if (pending_.empty())
    return std::nullopt;
  Call call = std::move(pending_.front());
  pending_.pop_front();
  return call;
}

void UiCalls::Run(Call call) {
  trace::Note(trace::Kind::kCallBegins,
              {.id = call.trace_id, .label = call.sync ? "Synchronize" : "Queue"});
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
  for (auto left = PendingCount(); left > 0; --left) {
    auto call = TakeFront();
    if (!call)
      break;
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
    std::optional<Call> call;
    {
      std::unique_lock lock(mutex_);
      ui_wake_.wait(lock, [&] { return done() || !pending_.empty(); });
      if (done())
        return;
      call = std::move(pending_.front());
      pending_.pop_front();
    }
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
  // Declared before the lock, so the dropped closures are destroyed after it is released.
  std::deque<Call> dropped;
  std::lock_guard lock(mutex_);
  std::deque<Call> kept;
  for (Call& call : pending_) {
    (call.sync || call.owner != owner ? kept : dropped).push_back(std::move(call));
  }
  pending_.swap(kept);
}

void UiCalls::Close() {
  std::deque<Call> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(pending_);
  wake_up_ = nullptr;
  wake_up_posted_ = false;
}

}  // namespace rt
