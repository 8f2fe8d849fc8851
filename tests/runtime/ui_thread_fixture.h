#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "runtime/error_report.h"

// A one-shot flag that one thread raises and another awaits. Like every wait here that cannot
// time out by itself, the await is bounded by the watchdog of the tests' main (test_main).
class Signal {
 public:
  void Raise() {
    raised_ = true;
    raised_.notify_all();
  }
  void Await() const { raised_.wait(false); }

 private:
  std::atomic<bool> raised_{false};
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
