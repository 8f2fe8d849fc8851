// The calls onto the UI thread as the toolkit serves them: inside a modal loop of the toolkit's
// own, and when one fails.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "runtime/tthread.h"
#include "ui/test_driver.h"
#include "ui/toolkit.h"

namespace {

constexpr std::chrono::seconds kLimit{30};

// A modal loop (a message box, moving the window, its system menu) runs instead of the program's
// own loop; a worker waiting in Synchronize must still be served meanwhile.
TEST(ToolkitCalls, servedWhileAModalLoopRuns) {
  ui::TUiCallPump pump;
  constexpr int kCalls = 10;
  std::atomic<int> served{0};
  std::thread worker([&served] {
    for (int i = 0; i < kCalls; ++i) {
      rt::TThread::Synchronize(nullptr, [&served] { ++served; });
      rt::TThread::Queue(nullptr, [&served] { ++served; });
    }
  });
  const bool done =
      toolkit_driver::InModalLoopUntil([&served] { return served == 2 * kCalls; }, kLimit);
  // Served or not, the worker must be able to end before it is joined.
  toolkit_driver::PumpUntil([&served] { return served == 2 * kCalls; }, kLimit);
  worker.join();
  EXPECT_TRUE(done) << "only " << served << " calls were served while the modal loop ran";
}

// A posted call that fails shows the error box with its text; the calls behind it still run.
TEST(ToolkitCalls, aFailingQueuedCallShowsTheErrorBox) {
  ui::TUiCallPump pump;
  toolkit_driver::TErrorBoxes boxes;
  std::atomic<bool> after{false};
  std::thread worker([&after] {
    rt::TThread::Queue(nullptr, [] { throw std::runtime_error("the posted call failed"); });
    rt::TThread::Queue(nullptr, [&after] { after = true; });
  });
  worker.join();
  EXPECT_TRUE(toolkit_driver::PumpUntil([&after] { return after.load(); }, kLimit))
      << "the call behind the failing one did not run";
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"the posted call failed"});
}

}  // namespace
