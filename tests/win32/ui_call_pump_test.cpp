// The pump's wake-up when its post fails, as a post to a full queue does: the calls onto the UI
// thread still run, in a modal loop too, where nothing but a wake-up that arrives runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "failing_wake_up_post.h"
#include "runtime/ui_calls.h"
#include "ui/test_driver.h"
#include "ui/toolkit.h"

namespace {

constexpr std::chrono::seconds kLimit{10};
constexpr int kCalls = 90;

struct Failure {
  const char* name;
  int failing_posts;  // negative: every post fails
};

class WakeUpPostFails : public testing::TestWithParam<Failure> {
 protected:
  ~WakeUpPostFails() override { failing_wake_up_post::FailNext(0); }

  ui::TUiCallPump pump_;
};

// A worker makes its calls while the UI thread is in a modal loop (a message box). Every third
// call waits until it has run, so that the calls after it find the list emptied and need a
// wake-up of their own.
TEST_P(WakeUpPostFails, theCallsStillRunInAModalLoop) {
  auto& calls = rt::UiCalls::Instance();
  const int failed_before = failing_wake_up_post::Failed();
  failing_wake_up_post::FailNext(GetParam().failing_posts);
  int ran = 0;  // UI thread only: the calls count themselves
  std::thread worker([&calls, &ran] {
    for (int i = 0; i < kCalls; ++i) {
      const auto call = [&ran] { ++ran; };
      if (i % 3 == 2)
        calls.Synchronize(nullptr, call);
      else
        calls.Queue(nullptr, call);
    }
  });
  const bool all_ran = toolkit_driver::InModalLoopUntil([&ran] { return ran == kCalls; }, kLimit);
  // Whatever the loop left, so that the worker, perhaps waiting in Synchronize, can end.
  calls.ServeUntil([&ran] { return ran == kCalls; });
  worker.join();
  EXPECT_TRUE(all_ran) << "the modal loop ran " << ran << " of " << kCalls << " calls";
  EXPECT_GT(failing_wake_up_post::Failed(), failed_before) << "no post failed";
}

INSTANTIATE_TEST_SUITE_P(, WakeUpPostFails,
                         testing::Values(Failure{"theFirstPost", 1}, Failure{"everyPost", -1}),
                         [](const testing::TestParamInfo<Failure>& info) {
                           return info.param.name;
                         });

}  // namespace
