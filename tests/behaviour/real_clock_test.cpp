// One whole run of the real window on the real clock, with its 1 ms and 10 ms pauses: about
// three seconds.
#include <gtest/gtest.h>

#include "run_checks.h"

TEST(FrmMainRealClock, fullRun) {
  WindowFixture fixture;
  FullRun(fixture);
}
