// One whole run of the real window on the real clock, with its 1 ms and 10 ms pauses: about
// three seconds. Its trace shows each row summed for at least n real pauses.
#include <gtest/gtest.h>

#include "run_checks.h"
#include "trace_checks.h"

TEST(FrmMainRealClock, fullRun) {
  rt::trace::Start();
  WindowFixture fixture;
  FullRun(fixture);
  const TracedRun run = TracedRun::Take();
  ASSERT_NO_FATAL_FAILURE(CheckRowsSummedOnce(run, std::chrono::milliseconds(1)));
  ASSERT_NO_FATAL_FAILURE(CheckLocksHeldOneAtATime(run));
  ASSERT_NO_FATAL_FAILURE(CheckCallsRanInsideTheirWaits(run));
}
