#include "run_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "frm_main_probe.h"
#include "ui/test_driver.h"

namespace {

// The sum prefix has another character where this one has its colon, so no line can match both.
const std::string kNumPrefix = "N:";
const std::string kSumPrefix = "N的累加和为:";

std::vector<int> TaskRows() {
  std::vector<int> rows;
  for (int row = 1; row <= TaskCount; ++row)
    rows.push_back(row);
  return rows;
}

// The sum text that the row whose Num cell reads `num` must get.
std::string SumText(const std::string& num) {
  return std::to_string(SumTo(std::stoi(num)));
}

std::string Utf8(const rt::String& text) {
  return rt::ToUtf8(text);
}

}  // namespace

std::string Progress(int count) {
  return "共:20,已完成:" + std::to_string(count);
}

std::int32_t SumTo(std::int32_t n) {
  // One of two neighbouring numbers is even, so the division leaves no remainder: for 5, 5 * 6 / 2
  // = 15. The product is formed first and has to fit in 32 bits, which holds for n up to 46340.
  return n * (n + 1) / 2;
}

std::vector<std::string> Column(const TFrmMain& window, int col) {
  std::vector<std::string> cells;
  for (int row = 1; row <= TaskCount; ++row)
    cells.push_back(Utf8(window.sgNums->Cells(col, row)));
  return cells;
}

void PumpUntil(const std::function<bool()>& done, const char* what) {
  ASSERT_TRUE(toolkit_driver::PumpUntil(done, kRunLimit)) << what;
}

void CheckJustStarted(WindowFixture& fixture, std::size_t run) {
  TFrmMain& window = fixture.Window();
  EXPECT_FALSE(window.btnWork->Enabled());
  EXPECT_EQ(Utf8(window.lblProcess->Caption()), Progress(0));
  // TaskCount empty strings: a sum left over from an earlier run fails here.
  EXPECT_EQ(Column(window, 2), std::vector<std::string>(TaskCount));
  EXPECT_EQ(TFrmMainProbe::FininshedCount(window), 0);
  ASSERT_EQ(fixture.Watch().Runs().size(), run + 1);
  EXPECT_TRUE(fixture.Watch().HandOutsOfRun(run).empty())
      << "a row was handed out before the progress was reset";
}

void WaitForRunEnd(WindowFixture& fixture) {
  TFrmMain& window = fixture.Window();
  PumpUntil([&window] { return window.btnWork->Enabled(); },
            "the run does not end: the button stays disabled");
  // The button can come back while workers are still armed, so its state alone does not show that
  // they have stopped asking for rows.
  PumpUntil([&fixture] { return fixture.AllWorkersIdle(); },
            "a worker stays armed after the last row was handed out");
}

void CheckRun(WindowFixture& fixture, std::size_t run) {
  TFrmMain& window = fixture.Window();
  const std::vector<std::string> nums = Column(window, 1);

  // Rows are handed out in increasing order: whichever worker asks next gets the next row, so
  // each worker's rows rise.
  std::vector<int> rows;
  // Zero lies below every row, so a worker's first hand-out passes the comparison, and a zero left
  // at the end marks a worker that got nothing.
  std::array<int, WorkerCount> last_row{};
  for (const auto& hand_out : fixture.Watch().HandOutsOfRun(run)) {
    ASSERT_TRUE(hand_out.row >= 1 && hand_out.row <= TaskCount) << "a row outside the table";
    EXPECT_EQ(std::to_string(hand_out.num), nums[hand_out.row - 1]);
    EXPECT_GT(hand_out.row, last_row[hand_out.worker]) << "a worker got its rows out of order";
    last_row[hand_out.worker] = hand_out.row;
    rows.push_back(hand_out.row);
  }
  // Sorted, the rows must equal 1 to TaskCount exactly, so a row missing or handed out twice shows
  // as a difference.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, TaskRows());
  for (int worker = 0; worker < WorkerCount; ++worker)
    EXPECT_GT(last_row[worker], 0) << "worker " << worker << " took no row";

  // Results arrive in any row order, but the count rises by one with each.
  const WindowWatch::Run& seen = fixture.Watch().Runs()[run];
  std::vector<int> shown_rows;
  for (std::size_t i = 0; i < seen.shown.size(); ++i) {
    const WindowWatch::Shown& shown = seen.shown[i];
    EXPECT_EQ(Utf8(shown.progress), Progress(static_cast<int>(i) + 1));
    ASSERT_TRUE(shown.row >= 1 && shown.row <= TaskCount) << "a result outside the table";
    EXPECT_EQ(Utf8(shown.sum), SumText(nums[shown.row - 1]));
    shown_rows.push_back(shown.row);
  }
  std::sort(shown_rows.begin(), shown_rows.end());
  EXPECT_EQ(shown_rows, TaskRows());

  std::vector<std::string> sums;
  for (const std::string& num : nums)
    sums.push_back(SumText(num));
  EXPECT_EQ(Column(window, 2), sums);
  EXPECT_EQ(Utf8(window.lblProcess->Caption()), Progress(TaskCount));
  EXPECT_EQ(seen.button, (std::vector<std::string>{"disabled after 0", "enabled after 20"}));
}

void CheckMessages(WindowFixture& fixture) {
  TFrmMain& window = fixture.Window();
  const auto& runs = fixture.Watch().Runs();
  std::vector<std::string> lines;
  for (const rt::String& line : window.memMsg->Lines())
    lines.push_back(Utf8(line));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "memMsg");
  lines.erase(lines.begin());
  ASSERT_EQ(lines.size(), 2 * TaskCount * runs.size());

  std::map<std::string, int> open;  // by sum: tasks whose number line came and sum line not yet
  std::vector<std::string> numbers;
  for (const std::string& line : lines) {
    if (line.starts_with(kNumPrefix)) {
      numbers.push_back(line.substr(kNumPrefix.size()));
      ++open[SumText(numbers.back())];
    } else if (line.starts_with(kSumPrefix)) {
      // The count before the decrement must be positive. For the number 3, its line raises the
      // entry for 6 to 1 and the sum line takes it back to 0; a second such sum line would then
      // fail.
      EXPECT_GT(open[line.substr(kSumPrefix.size())]--, 0) << "no number line before: " << line;
    } else {
      ADD_FAILURE() << "a line that is no task's: " << line;
    }
  }
  std::vector<std::string> expected;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const auto nums = Column(window, 1);
    expected.insert(expected.end(), nums.begin(), nums.end());
  }
  std::sort(numbers.begin(), numbers.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(numbers, expected);

  // Tasks with equal numbers share a sum line, hence the count.
  std::map<rt::String, int> shown_so_far;
  for (const auto& run : runs) {
    for (const auto& shown : run.shown) {
      // At least, not exactly: another worker may have written an equal sum line whose progress is
      // still to come. The third result of 6 needs three such lines or more.
      EXPECT_GE(shown.sum_lines_in_memo, ++shown_so_far[shown.sum])
          << "progress shown before the memo had: " << kSumPrefix << Utf8(shown.sum);
    }
  }
}

void FullRun(WindowFixture& fixture) {
  // Taken before the start: the number of runs so far is the index of the new one.
  const std::size_t run = fixture.Watch().Runs().size();
  fixture.Start();
  ASSERT_NO_FATAL_FAILURE(CheckJustStarted(fixture, run));
  ASSERT_NO_FATAL_FAILURE(WaitForRunEnd(fixture));
  ASSERT_NO_FATAL_FAILURE(CheckRun(fixture, run));
  ASSERT_NO_FATAL_FAILURE(CheckMessages(fixture));
}
