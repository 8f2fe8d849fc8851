// The worker on the fast clock: every pause is counted, so the tests check how many pauses a task
// takes instead of timing it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fast_clock.h"
#include "logged_worker.h"

namespace {

using Lines = std::vector<std::string>;

std::int64_t PausesOfWorker() {
  return fast_clock::ThisThread().pauses;
}

std::int64_t MillisecondsPausedByWorker() {
  return fast_clock::ThisThread().milliseconds;
}

// Waits until the process's threads, here the one worker, have paused for `milliseconds` more.
testing::AssertionResult WaitWhileWorkerPauses(std::int64_t milliseconds) {
  const std::int64_t until = fast_clock::AllThreads().milliseconds + milliseconds;
  return WaitUntil([until] { return fast_clock::AllThreads().milliseconds >= until; },
                   "the worker pausing " + std::to_string(milliseconds) + " ms");
}

TEST(CountThread, NeverArmedSendsNothingHoweverLongItRunsUntilItStops) {
  LoggedWorker worker(AnswerOnce(5, 1));
  ASSERT_TRUE(WaitWhileWorkerPauses(2000));  // two hundred passes of 10 ms
  EXPECT_EQ(worker.Lines(), Lines{});

  worker->Terminate();
  EXPECT_EQ(worker->WaitFor(), 0);
  EXPECT_EQ(worker.Lines(), (Lines{kStopText, kStop}));
  EXPECT_EQ(worker->Num, 0);
  EXPECT_EQ(worker->Sum, 0);
  EXPECT_EQ(worker->Row, 0);
  EXPECT_FALSE(worker->FatalException());
}

TEST(CountThread, GivenNothingAsksAgainAfterEvery10MsPauseAndSendsNoText) {
  LoggedWorker worker({}, MillisecondsPausedByWorker);
  worker->AllowedCount = true;
  ASSERT_TRUE(worker.WaitForLine(kAsk, 50));
  worker->Terminate();
  ASSERT_EQ(worker->WaitFor(), 0);

  Lines lines = worker.Lines();
  ASSERT_GE(lines.size(), 52u);
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{kStopText, kStop}));
  lines.resize(lines.size() - 2);
  EXPECT_EQ(lines, Lines(lines.size(), kAsk)) << "only requests before the end";
  const auto asked_at = worker.StampsOf(kAsk);
  for (std::size_t i = 1; i < asked_at.size(); ++i)
    EXPECT_EQ(asked_at[i] - asked_at[i - 1], 10) << "between requests " << i << " and " << i + 1;
}

class CountThreadSums : public testing::TestWithParam<SumCase> {};

// One pause follows every term, and from 65536 terms on the total wraps around modulo 2^32.
TEST_P(CountThreadSums, ReportsTheSumAfterOnePausePerTermThenAsksAgain) {
  const auto [num, row, sum] = GetParam();
  LoggedWorker worker(AnswerOnce(num, row), PausesOfWorker);
  worker->AllowedCount = true;
  ASSERT_TRUE(worker.WaitForLine(kAsk, 2));
  worker->Terminate();
  ASSERT_EQ(worker->WaitFor(), 0);

  EXPECT_EQ(worker.Lines(), TaskLines(num, sum, row, {kAsk, kStopText, kStop}));
  const auto asked_at = worker.StampsOf(kAsk);
  ASSERT_EQ(asked_at.size(), 2u);
  EXPECT_EQ(worker.StampsBetween(kAsk, ResultLine(num, sum, row)), num) << "pauses while summing";
  EXPECT_EQ(asked_at[1] - asked_at[0], num + 1) << "pauses from request to request";
}

INSTANTIATE_TEST_SUITE_P(Terms, CountThreadSums,
                         testing::Values(SumCase{1, 7, 1}, SumCase{100, 3, 5050},
                                         SumCase{999, 20, 499500},
                                         SumCase{65535, 1, 2147450880},  // the largest exact one
                                         SumCase{65536, 2, -2147450880}),
                         [](const auto& info) { return NumName(info.param.num); });

class CountThreadNothingToDo : public testing::TestWithParam<std::int32_t> {};

TEST_P(CountThreadNothingToDo, NumberBelowOneIsNeitherSummedNorReported) {
  LoggedWorker worker(AnswerOnce(GetParam(), 4), PausesOfWorker);
  worker->AllowedCount = true;
  ASSERT_TRUE(worker.WaitForLine(kAsk, 2));
  worker->Terminate();
  ASSERT_EQ(worker->WaitFor(), 0);

  EXPECT_EQ(worker.Lines(), (Lines{kAsk, kAsk, kStopText, kStop}));
  const auto asked_at = worker.StampsOf(kAsk);
  ASSERT_EQ(asked_at.size(), 2u);
  EXPECT_EQ(asked_at[1] - asked_at[0], 1) << "only the pause of the pass";
  EXPECT_EQ(worker->Sum, 0);
}

INSTANTIATE_TEST_SUITE_P(Numbers, CountThreadNothingToDo,
                         testing::Values(0, -1, std::numeric_limits<std::int32_t>::min()),
                         [](const auto& info) { return NumName(info.param); });

TEST(CountThread, NumberGivenWithTheGateClearedIsCountedThenTheWorkerIdlesKeepingItsFields) {
  LoggedWorker worker([](TCountThread& worker, int) {
    worker.Num = 5;
    worker.Row = 9;
    worker.AllowedCount = false;
  });
  worker->AllowedCount = true;
  ASSERT_TRUE(worker.WaitForLine(ResultLine(5, 15, 9)));
  ASSERT_TRUE(WaitWhileWorkerPauses(1000));  // a hundred passes, unarmed
  worker->Terminate();
  ASSERT_EQ(worker->WaitFor(), 0);

  EXPECT_EQ(worker.Lines(), TaskLines(5, 15, 9, {kStopText, kStop}));
  EXPECT_EQ(worker->Num, 5);
  EXPECT_EQ(worker->Sum, 15);
  EXPECT_EQ(worker->Row, 9);
  EXPECT_FALSE(worker->AllowedCount);
}

// The owner stops the worker while the worker is inside its request, so the stop flag is set for
// the whole summation: the task is still finished and reported, and no request follows.
TEST(CountThread, TerminateDuringATaskLetsItFinishAndReportBeforeTheWorkerStops) {
  std::promise<void> terminated;
  LoggedWorker worker(
      [stopped = terminated.get_future().share()](TCountThread& worker, int) {
        worker.Num = 50;
        worker.Row = 1;
        // Bounded, so that a failing test still ends; the test fails on its own if this runs out.
        stopped.wait_for(std::chrono::seconds(30));
      },
      PausesOfWorker);
  worker->AllowedCount = true;
  ASSERT_TRUE(worker.WaitForLine(kAsk));
  worker->Terminate();
  terminated.set_value();
  ASSERT_EQ(worker->WaitFor(), 0);

  EXPECT_EQ(worker.Lines(), TaskLines(50, 1275, 1, {kStopText, kStop}));
  EXPECT_EQ(worker.StampsBetween(kAsk, ResultLine(50, 1275, 1)), 50) << "pauses while summing";
  EXPECT_EQ(worker.StampsBetween(ResultLine(50, 1275, 1), kStopText), 1) << "the pass's pause";
}

TEST(CountThread, ThrowingHandlerEndsTheThreadAtOnceAndKeepsTheException) {
  LoggedWorker worker([](TCountThread&, int) { throw std::runtime_error("no number"); });
  worker->AllowedCount = true;
  // Not terminated: the thread ends by itself, so WaitFor returns.
  ASSERT_EQ(worker->WaitFor(), 0);

  EXPECT_EQ(worker.Lines(), Lines{kAsk});
  ASSERT_TRUE(worker->FatalException());
  try {
    std::rethrow_exception(worker->FatalException());
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "no number");
  }
}

}  // namespace
