#include "tthread.h"

#include "pause.h"
#include "system_thread.h"

namespace rt {

void TThreadFree::operator()(TThread* thread) const {
  thread->Terminate();
  thread->WaitFor();
  // Dropped before any destructor runs, so no call queued in this object's name can run against
  // a half-destroyed object.
  UiCalls::Instance().DropQueuedBy(thread);
  delete thread;
}

TThread::~TThread() {
  // The thread has ended (see TThreadFree); this only reclaims it. There is none to reclaim when
  // the object was freed before Start, for instance because no thread could be created.
  if (thread_.joinable())
    thread_.join();
}

void TThread::Launch(std::string name) {
  trace_id_ = trace::NewThreadId();
  name_ = std::move(name);
  thread_ = NewSystemThread([this] { Run(); });
}

void TThread::Run() {
  trace::BindThisThread(trace_id_, name_);
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      // Nobody could catch it on this thread; keep it for the owner, as the ending's cause.
      fatal_exception_ = std::current_exception();
    }
  }
  // Before the end is told: nothing of this thread's comes after its WaitFor in the trace.
  trace::Note(trace::Kind::kThreadEnds);
  {
    std::lock_guard lock(end_mutex_);
    ended_ = true;
  }
  end_.notify_all();
  UiCalls::Instance().Notify();  // the UI thread may be waiting for this in WaitFor
}

int TThread::WaitFor() {
  if (!thread_.joinable())
    return 0;  // never started, so nothing will ever end it: freed before Start, or Start failed
  trace::Note(trace::Kind::kWaitForBegins, {.id = trace_id_});
  auto& calls = UiCalls::Instance();
  if (calls.IsUiThread()) {
    calls.ServeUntil([this] { return ended_.load(); });
  } else {
    std::unique_lock lock(end_mutex_);
    end_.wait(lock, [this] { return ended_.load(); });
  }
  trace::Note(trace::Kind::kWaitForEnds, {.id = trace_id_});
  return 0;
}

void TThread::Sleep(int milliseconds) {
  trace::Note(trace::Kind::kPauseBegins, {.number = milliseconds});
  PauseThisThread(milliseconds);
  trace::Note(trace::Kind::kPauseEnds, {.number = milliseconds});
}

}  // namespace rt
