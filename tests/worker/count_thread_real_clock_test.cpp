// The worker on the real clock, for what only the real clock shows: a pause lasts at least what
// it asks for. Only lower bounds are checked, which a slow machine cannot break.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "logged_worker.h"

namespace {

std::int64_t MillisecondsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class CountThreadOnTheRealClock : public testing::TestWithParam<SumCase> {};

TEST_P(CountThreadOnTheRealClock, TaskTakesAtLeastAMillisecondPerTermAndTheGapBetweenPasses) {
  const auto [num, row, sum] = GetParam();
  LoggedWorker worker(AnswerOnce(num, row), MillisecondsNow);
  worker->AllowedCount = true;
  ASSERT_TRUE(worker.WaitForLine(kAsk, 2));
  worker->Terminate();
  ASSERT_EQ(worker->WaitFor(), 0);

  EXPECT_EQ(worker.Lines(), TaskLines(num, sum, row, {kAsk, kStopText, kStop}));
  EXPECT_GE(worker.StampsBetween(kAsk, ResultLine(num, sum, row)), num) << "ms while summing";
  const auto asked_at = worker.StampsOf(kAsk);
  ASSERT_EQ(asked_at.size(), 2u);
  EXPECT_GE(asked_at[1] - asked_at[0], num + 10) << "ms from request to request";
}

INSTANTIATE_TEST_SUITE_P(Terms, CountThreadOnTheRealClock,
                         testing::Values(SumCase{1, 7, 1}, SumCase{100, 3, 5050}),
                         [](const auto& info) { return NumName(info.param.num); });

}  // namespace
