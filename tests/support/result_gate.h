#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "frm_main_probe.h"

// Holds every worker of a window before it reports a result, until Open: the run stays under way
// for as long as a test needs, however fast the clock. It opens by itself after `limit`, so that
// no worker waits for ever when a test fails before it opens it.
//
// Install it on the unarmed workers after anything else that takes over their OnCountAction; it
// must outlive the window, whose teardown waits for the workers, and be opened before that.
class ResultGate {
 public:
  ResultGate(TFrmMain& window, std::chrono::milliseconds limit) : limit_(limit) {
    for (int i = 0; i < WorkerCount; ++i) {
      TCountThread* worker = TFrmMainProbe::Worker(window, i);
      worker->SetOnCountAction([this, handler = worker->OnCountAction()](
                                   TCountThread* Sender, TCountAction ACountAction) {
        if (ACountAction == caCountResult)
          Wait();
        handler(Sender, ACountAction);
      });
    }
  }

  // Thread-safe.
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, limit_, [this] { return open_; });
  }

  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;  // guarded by mutex_
};
