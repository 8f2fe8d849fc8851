// The window's run as its own trace records it, on the fast clock: the hand-out, the locks, the
// calls onto the UI thread and teardown, checked from the steps that the run-time layer reported.
#include <gtest/gtest.h>

#include "frm_main_probe.h"
#include "run_checks.h"
#include "trace_checks.h"

namespace {

// The fast clock pauses a microsecond for each millisecond asked for.
constexpr std::chrono::microseconds kFastPause{1};

class FrmMainTrace : public testing::Test {
 protected:
  FrmMainTrace() { rt::trace::Start(); }
  ~FrmMainTrace() override { rt::trace::Stop(); }

  WindowFixture fixture_;
};

TEST_F(FrmMainTrace, fullRun) {
  FullRun(fixture_);
  const TracedRun run = TracedRun::Take();
  ASSERT_NO_FATAL_FAILURE(CheckRowsSummedOnce(run, kFastPause));
  ASSERT_NO_FATAL_FAILURE(CheckEverySumAskedFor(run));
  ASSERT_NO_FATAL_FAILURE(CheckLocksHeldOneAtATime(run));
  ASSERT_NO_FATAL_FAILURE(CheckCallsRanInsideTheirWaits(run));
  ASSERT_NO_FATAL_FAILURE(CheckTraceEventJson(run));
  ASSERT_NO_FATAL_FAILURE(CheckReadersKnowTheWindow(run));
}

// Closing mid-run: the UI thread terminates and waits for each worker in turn, serving the last
// calls meanwhile; no worker does anything after its wait has returned.
TEST_F(FrmMainTrace, closeMidRun) {
  TFrmMain& window = fixture_.Window();
  fixture_.Start();
  ASSERT_NO_FATAL_FAILURE(PumpUntil(
      [&window] { return TFrmMainProbe::FininshedCount(window) >= 5; }, "no results come"));
  fixture_.Close();
  const TracedRun run = TracedRun::Take();
  ASSERT_NO_FATAL_FAILURE(CheckNothingAfterWaitFor(run));
  ASSERT_NO_FATAL_FAILURE(CheckLocksHeldOneAtATime(run));
  ASSERT_NO_FATAL_FAILURE(CheckTraceEventJson(run));
}

}  // namespace
