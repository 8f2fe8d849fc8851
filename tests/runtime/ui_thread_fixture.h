#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/error_report.h"

// A one-shot flag that one thread raises and another awaits. Like every wait here that cannot
// time out by itself, the await is bounded by the watchdog of the tests' main (test_main).
//
// A mutex and a condition variable, not std::atomic::wait: where the standard library has no
// futex (MinGW-w64's GCC 12, for Windows), its atomic wait reads the value before it takes its
// lock and its notify takes none, so a raise that falls in between is lost and the await sleeps
// for ever.
class Signal {
 public:
  void Raise() {
    {
      std::lock_guard lock(mutex_);
      raised_ = true;
    }
    changed_.notify_all();
  }
  void Await() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return raised_; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool raised_ = false;  // guarded by mutex_
};

// The test's main thread plays the UI thread. UiCalls is one list for the whole process, so each
// test starts with it bound to this thread and leaves it empty, with no wake-up hook.
class UiThreadTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What went to the error report during the test; the report is made on the UI thread.
  std::vector<std::string> reports_;

 private:
  rt::ErrorReportHook previous_report_;
};
