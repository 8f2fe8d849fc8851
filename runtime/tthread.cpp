#include "tthread.h"

namespace rt {

void TThreadFree::operator()(TThread* thread) const {
  thread->Terminate();
  thread->WaitFor();
  delete thread;
}

TThread::~TThread() {
  thread_.join();  // the thread has ended (see TThreadFree); this only reclaims it
  UiCalls::Instance().DropQueuedBy(this);
}

void TThread::Launch() {
  thread_ = std::thread(&TThread::Run, this);
}

void TThread::Run() {
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      // Nobody could catch it on this thread; keep it for the owner, as the ending's cause.
      fatal_exception_ = std::current_exception();
    }
  }
  ended_ = true;
  ended_.notify_all();
  UiCalls::Instance().Notify();  // the UI thread may be waiting for this in WaitFor
}

int TThread::WaitFor() {
  auto& calls = UiCalls::Instance();
  if (calls.IsUiThread()) {
    calls.ServeUntil([this] { return ended_.load(); });
  } else {
    ended_.wait(false);
  }
  return 0;
}

}  // namespace rt
