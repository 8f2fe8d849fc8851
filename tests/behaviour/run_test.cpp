// Runs of the real window on the fast clock: every pause of the workers is a few microseconds, so
// a run takes a fraction of a second.
#include <gtest/gtest.h>

#include "frm_main_probe.h"
#include "run_checks.h"

namespace {

class FrmMainRun : public testing::Test {
 protected:
  WindowFixture fixture_;
};

TEST_F(FrmMainRun, fullRun) {
  FullRun(fixture_);
}

// Workers still armed from the first run are refused while, or after, the second one starts:
// each must still take part in the second run.
class FrmMainSecondRun : public FrmMainRun, public testing::WithParamInterface<bool> {};

TEST_P(FrmMainSecondRun, onTheSameNumbers) {
  const bool wait_for_idle_workers = GetParam();
  TFrmMain& window = fixture_.Window();
  fixture_.Start();
  ASSERT_NO_FATAL_FAILURE(
      PumpUntil([&window] { return window.btnWork->Enabled(); }, "the first run does not end"));
  if (wait_for_idle_workers) {
    ASSERT_NO_FATAL_FAILURE(
        PumpUntil([this] { return fixture_.AllWorkersIdle(); }, "a worker stays armed"));
  }
  const auto nums = Column(window, 1);
  const auto sums = Column(window, 2);

  fixture_.Start();
  EXPECT_EQ(Column(window, 1), nums);
  ASSERT_NO_FATAL_FAILURE(CheckJustStarted(fixture_, 1));
  ASSERT_NO_FATAL_FAILURE(WaitForRunEnd(fixture_));
  for (std::size_t run : {0, 1})
    ASSERT_NO_FATAL_FAILURE(CheckRun(fixture_, run));
  ASSERT_NO_FATAL_FAILURE(CheckMessages(fixture_));
  EXPECT_EQ(Column(window, 1), nums);
  EXPECT_EQ(Column(window, 2), sums);
}

INSTANTIATE_TEST_SUITE_P(, FrmMainSecondRun, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "onceEveryWorkerIsIdle" : "asSoonAsTheButtonIsBack";
                         });

// While this test's code runs, the UI thread serves no call, so the run cannot end, and the
// button cannot come back, between the check that it is disabled and the press.
TEST_F(FrmMainRun, buttonCannotRestartARun) {
  TFrmMain& window = fixture_.Window();
  fixture_.Start();
  ASSERT_NO_FATAL_FAILURE(PumpUntil(
      [&window] { return TFrmMainProbe::FininshedCount(window) >= 5; }, "no results come"));
  ASSERT_FALSE(window.btnWork->Enabled());
  const rt::String progress = window.lblProcess->Caption();
  const auto sums = Column(window, 2);
  const std::int32_t cur_row = TFrmMainProbe::CurRow(window);

  fixture_.PressButton();
  EXPECT_EQ(window.lblProcess->Caption(), progress);
  EXPECT_EQ(Column(window, 2), sums);
  EXPECT_GE(TFrmMainProbe::CurRow(window), cur_row) << "the hand-out started over";

  ASSERT_NO_FATAL_FAILURE(WaitForRunEnd(fixture_));
  ASSERT_NO_FATAL_FAILURE(CheckRun(fixture_, 0));
  ASSERT_NO_FATAL_FAILURE(CheckMessages(fixture_));
}

}  // namespace
