// Each failure that the window can meet, injected into the real window through a seam that the
// program does not have: a handler wrapped through the probe, a table cell that fails when it is
// read or written, a Num text that is no number, a posted call that fails, and a random number
// generator and a thread creation linked in place of the real ones. Each case checks what the
// window does next, on the toolkit of the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "failing_random.h"
#include "failing_system_thread.h"
#include "failure_fixture.h"
#include "frm_main_probe.h"
#include "run_checks.h"
#include "ui/test_driver.h"

namespace {

// The row whose hand-out fails: one in the middle, so that rows are still handed out after it.
constexpr int kFailingRow = 10;

enum class HandOutFailure { kHandlerThrows, kReadCallThrows, kNumNotDecimal };

// The worker's caNeedANum handler throws once the window has handed it the failing row.
void ThrowAfterTheFailingHandOut(FailureFixture& fixture) {
  for (int i = 0; i < WorkerCount; ++i) {
    TCountThread* worker = fixture.Worker(i);
    worker->SetOnCountAction(
        [handler = worker->OnCountAction()](TCountThread* Sender, TCountAction ACountAction) {
          handler(Sender, ACountAction);
          if (ACountAction == caNeedANum && Sender->Num > 0 && Sender->Row == kFailingRow)
            throw std::runtime_error("the handler failed");
        });
  }
}

void Inject(FailureFixture& fixture, HandOutFailure failure) {
  switch (failure) {
    case HandOutFailure::kHandlerThrows:
      ThrowAfterTheFailingHandOut(fixture);
      break;
    case HandOutFailure::kReadCallThrows:
      fixture.FailOnce(FailingCellGrid::Access::kRead, 1, kFailingRow);
      break;
    case HandOutFailure::kNumNotDecimal:
      fixture.Window().sgNums->SetCells(1, kFailingRow, u"12x");
      break;
  }
}

// A kept failure: its message, marked where it is the conversion error.
std::string Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const rt::EConvertError& e) {
    return std::string("conversion error: ") + e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::vector<int> RowsBut(int missing) {
  std::vector<int> rows;
  for (int row = 1; row <= TaskCount; ++row) {
    if (row != missing)
      rows.push_back(row);
  }
  return rows;
}

std::vector<int> WorkersBut(int missing) {
  std::vector<int> workers;
  for (int i = 0; i < WorkerCount; ++i) {
    if (i != missing)
      workers.push_back(i);
  }
  return workers;
}

int IndexOf(FailureFixture& fixture, const TCountThread* worker) {
  for (int i = 0; i < WorkerCount; ++i) {
    if (fixture.Worker(i) == worker)
      return i;
  }
  return -1;
}

// The Sum column once every row but `missing` (none if 0) has got its result.
std::vector<std::string> ExpectedSums(TFrmMain& window, int missing = 0) {
  std::vector<std::string> sums;
  const std::vector<std::string> nums = Column(window, 1);
  for (int row = 1; row <= TaskCount; ++row)
    sums.push_back(row == missing ? std::string()
                                  : std::to_string(SumTo(std::stoi(nums[row - 1]))));
  return sums;
}

std::string ProgressShown(TFrmMain& window) {
  return rt::ToUtf8(window.lblProcess->Caption());
}

// The window goes on serving calls onto the UI thread.
void CheckCallsAreServed() {
  bool ran = false;
  rt::TThread::Queue(nullptr, [&ran] { ran = true; });
  PumpUntil([&ran] { return ran; }, "a call onto the UI thread is not served");
}

struct HandOutCase {
  const char* name;
  HandOutFailure failure;
  const char* kept;  // the worker's FatalException, as Describe writes it
  bool num_stored;   // whether the hand-out stored the number before failing
};

class HandOutFails : public testing::TestWithParam<HandOutCase> {};

// The worker whose hand-out fails ends quietly with the failure kept; its row never gets a result,
// so the run stops one short and the button stays disabled. The others serve every other row, for
// which they need the grid lock: a failure inside the hand-out released it. The window still
// closes, and every worker but the failed one ends through its loop.
TEST_P(HandOutFails, theWorkerEndsAndTheOthersServeTheOtherRows) {
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  Inject(fixture, GetParam().failure);
  window.btnWork->Click();

  // Nobody clears the failed worker's gate: once the others are refused, it is the one armed.
  ASSERT_NO_FATAL_FAILURE(PumpUntil(
      [&] {
        return TFrmMainProbe::FininshedCount(window) == TaskCount - 1 &&
               fixture.ArmedWorkers().size() == 1;
      },
      "the other workers do not serve the other rows"));
  TCountThread* failed = fixture.ArmedWorkers().front();
  failed->WaitFor();  // test_main's watchdog bounds it
  ASSERT_TRUE(failed->FatalException()) << "the failure was not kept";
  EXPECT_EQ(Describe(failed->FatalException()), GetParam().kept);

  const int failed_index = IndexOf(fixture, failed);
  std::int32_t last_row = 0;  // the worker's Row before the failing hand-out
  std::vector<int> served;
  for (const auto& hand_out : fixture.Watch().HandOuts()) {
    if (hand_out.row == kFailingRow)
      continue;
    served.push_back(hand_out.row);
    if (hand_out.worker == failed_index)
      last_row = hand_out.row;
  }
  const bool stored = GetParam().num_stored;
  EXPECT_EQ(std::to_string(failed->Num), stored ? Column(window, 1)[kFailingRow - 1] : "0");
  EXPECT_EQ(failed->Row, stored ? kFailingRow : last_row);
  std::sort(served.begin(), served.end());
  EXPECT_EQ(served, RowsBut(kFailingRow));
  EXPECT_EQ(Column(window, 2), ExpectedSums(window, kFailingRow));
  EXPECT_EQ(ProgressShown(window), Progress(TaskCount - 1));
  EXPECT_FALSE(window.btnWork->Enabled());
  EXPECT_EQ(fixture.Reports(), std::vector<std::string>());

  fixture.Close();
  EXPECT_EQ(fixture.Watch().Freed().size(), std::size_t{WorkerCount});
  auto stopped = fixture.Watch().Stopped();
  std::sort(stopped.begin(), stopped.end());
  EXPECT_EQ(stopped, WorkersBut(failed_index)) << "not exactly the other workers sent caStop";
}

INSTANTIATE_TEST_SUITE_P(
    , HandOutFails,
    testing::Values(
        HandOutCase{"handlerThrows", HandOutFailure::kHandlerThrows, "the handler failed", true},
        // Raised in the read call on the UI thread, raised again in the worker waiting for it.
        HandOutCase{"readCallThrows", HandOutFailure::kReadCallThrows, "the cell cannot be read",
                    false},
        HandOutCase{"numNotDecimal", HandOutFailure::kNumNotDecimal,
                    "conversion error: '12x' is not a valid integer value", false}),
    [](const testing::TestParamInfo<HandOutCase>& info) { return info.param.name; });

// A message call that fails is reported once, with its text, and dropped; the calls behind it
// still run and the run completes.
TEST(Failure, postedCallFails) {
  std::atomic<bool> posted{false};
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  for (int i = 0; i < WorkerCount; ++i) {
    TCountThread* worker = fixture.Worker(i);
    worker->SetOnMsg([handler = worker->OnMsg(), &posted](rt::String AMsg) {
      handler(std::move(AMsg));
      if (!posted.exchange(true))
        rt::TThread::Queue(nullptr, [] { throw std::runtime_error("the posted call failed"); });
    });
  }
  window.btnWork->Click();

  ASSERT_NO_FATAL_FAILURE(
      PumpUntil([&] { return window.btnWork->Enabled() && fixture.ArmedWorkers().empty(); },
                "the run does not end"));
  EXPECT_EQ(fixture.Reports(), std::vector<std::string>{"the posted call failed"});
  EXPECT_EQ(Column(window, 2), ExpectedSums(window));
  const std::vector<rt::String> memo = window.memMsg->Lines();
  for (const std::string prefix : {"N:", "N的累加和为:"}) {
    const auto lines = std::count_if(memo.begin(), memo.end(), [&prefix](const rt::String& line) {
      return rt::ToUtf8(line).starts_with(prefix);
    });
    EXPECT_EQ(lines, TaskCount) << prefix;
  }

  fixture.Close();
  EXPECT_EQ(fixture.Watch().Stopped().size(), std::size_t{WorkerCount});
}

// A failure in FormCreate is reported and construction completes: the workers that were created
// are there, the table is filled up to the failure, the window shows and serves calls, and it
// closes.
TEST(Failure, formCreateFails) {
  constexpr int kFailingNumber = 5;  // rows 1 to 4 get their numbers
  failing_random::FailCall(kFailingNumber);
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  EXPECT_EQ(fixture.Reports(), std::vector<std::string>{"no random number to be had"});

  for (int i = 0; i < WorkerCount; ++i)
    EXPECT_TRUE(fixture.Worker(i));
  const std::vector<std::string> nums = Column(window, 1);
  for (int row = 1; row <= TaskCount; ++row)
    EXPECT_EQ(nums[row - 1].empty(), row >= kFailingNumber) << "row " << row;
  window.Show();
  ASSERT_NO_FATAL_FAILURE(CheckCallsAreServed());

  fixture.Close();
  EXPECT_EQ(fixture.Watch().Freed().size(), std::size_t{WorkerCount});
}

class WorkerNotCreated : public testing::TestWithParam<int> {};

// When the system cannot create a worker's thread, FormCreate stops there and the failure is
// reported. The window still opens and stays usable: the start command arms the workers that
// exist, and closing the window stops and frees each of them and passes the empty slots over.
TEST_P(WorkerNotCreated, theWindowWorksWithTheWorkersBeforeIt) {
  const int failing = GetParam();  // the worker whose thread the system cannot create
  failing_system_thread::FailCall(failing + 1);
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  const auto no_thread = std::make_error_code(std::errc::resource_unavailable_try_again);
  EXPECT_EQ(fixture.Reports(), std::vector<std::string>{no_thread.message()});
  for (int i = 0; i < WorkerCount; ++i)
    EXPECT_EQ(fixture.Worker(i) != nullptr, i < failing) << "worker " << i;

  window.Show();
  window.btnWork->Click();
  EXPECT_EQ(ProgressShown(window), Progress(0));
  EXPECT_EQ(fixture.ArmedWorkers().size(), std::size_t(failing));
  ASSERT_NO_FATAL_FAILURE(CheckCallsAreServed());

  fixture.Close();
  EXPECT_EQ(fixture.Watch().Freed().size(), std::size_t(failing));
  EXPECT_EQ(fixture.Reports().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, WorkerNotCreated, testing::Values(0, 2, 4),
                         [](const testing::TestParamInfo<int>& info) {
                           return "worker" + std::to_string(info.param + 1);
                         });

// A failure in the start command is reported and the program goes on. The command stops where it
// failed: the button is already disabled and no worker is armed, so no run begins.
TEST(Failure, startCommandFails) {
  constexpr int kUnwritableRow = 5;
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  fixture.FailOnce(FailingCellGrid::Access::kWrite, 2, kUnwritableRow);
  window.btnWork->Click();

  EXPECT_EQ(fixture.Reports(), std::vector<std::string>{"the cell cannot be written"});
  EXPECT_FALSE(window.btnWork->Enabled());
  EXPECT_EQ(ProgressShown(window), Progress(0));
  EXPECT_TRUE(fixture.ArmedWorkers().empty());
  ASSERT_NO_FATAL_FAILURE(CheckCallsAreServed());
  EXPECT_TRUE(fixture.ArmedWorkers().empty());

  fixture.Close();
  EXPECT_EQ(fixture.Watch().Freed().size(), std::size_t{WorkerCount});
}

}  // namespace
