// Closing the real window in every state of a run, on the fast clock: freeing the window stops,
// waits for and frees every worker, serves their last calls meanwhile, and leaves no call behind
// that could reach it once it is gone.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "frm_main_probe.h"
#include "run_checks.h"
#include "runtime/tthread.h"
#include "ui/test_driver.h"

namespace {

struct Moment {
  const char* name;
  bool start;
  int results;  // to wait for before closing
};

class FrmMainClose : public testing::TestWithParam<Moment> {
 protected:
  void CheckTeardown();
  void CheckStartedTasksFinished();
  void CheckNoCallOutlivesTheWindow();

  WindowFixture fixture_;
};

// One worker after another, in the pool's order: each is stopped, has ended and is freed before
// the next one is asked to stop. A worker whose thread had not begun its loop when it was asked
// to stop ends without a word; any other says caStop once, as its last call.
void FrmMainClose::CheckTeardown() {
  const WindowWatch& watch = fixture_.Watch();
  std::array<int, WorkerCount> stops{};
  for (int worker : watch.Stopped())
    EXPECT_EQ(++stops[worker], 1) << "worker " << worker << " stopped twice";
  for (const auto& hand_out : watch.HandOuts())
    EXPECT_EQ(stops[hand_out.worker], 1) << "a worker that took a row did not stop";

  const auto freed = watch.Freed();
  ASSERT_EQ(freed.size(), std::size_t{WorkerCount});
  for (int i = 0; i < WorkerCount; ++i) {
    EXPECT_EQ(freed[i].worker, i);
    EXPECT_EQ(freed[i].still_held, WorkerCount - 1 - i);
    EXPECT_EQ(freed[i].held_and_terminated, 0);
    EXPECT_FALSE(freed[i].window_visible) << "the window shows while its workers are stopped";
  }
}

// A worker that holds a task when it is asked to stop finishes it first, and its result reaches
// the (hidden) controls: every row handed out was shown with its sum.
void FrmMainClose::CheckStartedTasksFinished() {
  const WindowWatch& watch = fixture_.Watch();
  std::map<int, rt::String> sums;  // by row, as shown
  for (const auto& run : watch.Runs()) {
    for (const auto& shown : run.shown)
      EXPECT_TRUE(sums.emplace(shown.row, shown.sum).second) << "row " << shown.row << " twice";
  }
  const auto hand_outs = watch.HandOuts();
  EXPECT_EQ(sums.size(), hand_outs.size());
  for (const auto& hand_out : hand_outs)
    EXPECT_EQ(sums[hand_out.row], rt::IntToStr(SumTo(hand_out.num))) << "row " << hand_out.row;
}

// Calls still pending once the window is gone, such as a worker's last message, never run: the
// pump drops them when it goes, as it does at the program's end. A call queued behind them shows
// it.
void FrmMainClose::CheckNoCallOutlivesTheWindow() {
  bool ran = false;
  rt::TThread::Queue(nullptr, [&ran] { ran = true; });
  fixture_.DropPump();
  rt::UiCalls::Instance().RunPending();
  toolkit_driver::PumpFor(std::chrono::milliseconds(20));
  EXPECT_FALSE(ran) << "a call pending when the window was destroyed has run";
}

TEST_P(FrmMainClose, closing) {
  const Moment moment = GetParam();
  TFrmMain& window = fixture_.Window();
  if (moment.start)
    fixture_.Start();
  ASSERT_NO_FATAL_FAILURE(
      PumpUntil([&] { return TFrmMainProbe::FininshedCount(window) >= moment.results; },
                "the results do not come"));
  if (moment.results == TaskCount) {
    ASSERT_NO_FATAL_FAILURE(
        PumpUntil([&window] { return window.btnWork->Enabled(); }, "the run does not end"));
  }

  fixture_.Close();
  CheckTeardown();
  CheckStartedTasksFinished();
  CheckNoCallOutlivesTheWindow();
}

INSTANTIATE_TEST_SUITE_P(, FrmMainClose,
                         testing::Values(Moment{"idle", false, 0},
                                         // A worker may be waiting for the UI thread while
                                         // holding the grid lock.
                                         Moment{"justStarted", true, 0}, Moment{"midRun", true, 5},
                                         // Workers still armed are refused on their next
                                         // request, or stopped first.
                                         Moment{"runDone", true, TaskCount}),
                         [](const testing::TestParamInfo<Moment>& info) {
                           return info.param.name;
                         });

}  // namespace
