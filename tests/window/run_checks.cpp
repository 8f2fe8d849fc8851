/*
 * Drives one run of the window and checks it from two sides: what the grid, label and memo show,
 * and what the fixture's watch recorded. FullRun starts the run, checks the reset state, waits for
 * the end, then checks rows, sums and messages. A failing QtTest macro returns only from the
 * function it stands in, so callers must ask QTest::currentTestFailed() before the next step.
 */
#include "run_checks.h"

#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <map>

#include "frm_main_probe.h"
#include "ui/qt/qt_controls.h"

namespace {

// Generous: a run on the real clock takes about three seconds.
constexpr int kRunLimitMs = 30000;

const QString kNumPrefix = QStringLiteral("N:");
const QString kSumPrefix = QStringLiteral("N的累加和为:");

QList<int> TaskRows() {
  QList<int> rows;
  for (int row = 1; row <= TaskCount; ++row)
    rows << row;
  return rows;
}

// The sum text that the row whose Num cell reads `num` must get.
QString SumText(const QString& num) {
  return QString::number(SumTo(num.toInt()));
}

}  // namespace

// The total 20 is part of the literal and does not follow TaskCount.
QString Progress(int count) {
  return QStringLiteral("共:20,已完成:%1").arg(count);
}

// The product is formed before halving, so it must fit 32 bits: n may be at most 46340. For n = 4
// it is 20, halved to 10.
std::int32_t SumTo(std::int32_t n) {
  return n * (n + 1) / 2;
}

// Row 0 is skipped, so entry i of the result belongs to grid row i + 1.
QStringList Column(TFrmMain& window, int col) {
  QStringList cells;
  for (int row = 1; row <= TaskCount; ++row)
    cells << QString::fromStdU16String(window.sgNums->Cells(col, row));
  return cells;
}

void CheckJustStarted(WindowFixture& fixture, std::size_t run) {
  TFrmMain& window = fixture.Window();
  QVERIFY(!window.btnWork->Enabled());
  QCOMPARE(ui::qt::Widget(*window.lblProcess)->text(), Progress(0));
  QCOMPARE(Column(window, 2), QStringList(TaskCount, QString()));
  QCOMPARE(TFrmMainProbe::FininshedCount(window), 0);
  // Start() has already recorded the new run, hence one more than its index.
  QCOMPARE(fixture.Watch().Runs().size(), run + 1);
  QVERIFY2(fixture.Watch().HandOutsOfRun(run).empty(),
           "a row was handed out before the progress was reset");
}

void WaitForRunEnd(WindowFixture& fixture) {
  QTRY_VERIFY2_WITH_TIMEOUT(fixture.Window().btnWork->Enabled(),
                            "the run does not end: the button stays disabled", kRunLimitMs);
  QTRY_VERIFY2_WITH_TIMEOUT(fixture.AllWorkersIdle(),
                            "a worker stays armed after the last row was handed out", kRunLimitMs);
}

void CheckRun(WindowFixture& fixture, std::size_t run) {
  TFrmMain& window = fixture.Window();
  const QStringList nums = Column(window, 1);

  // Rows are handed out in increasing order: whichever worker asks next gets the next row, so
  // each worker's rows rise.
  QList<int> rows;
  // Zero lies below the first valid row, so a worker still at zero after the loop took none.
  std::array<int, WorkerCount> last_row{};
  for (const auto& hand_out : fixture.Watch().HandOutsOfRun(run)) {
    QVERIFY2(hand_out.row >= 1 && hand_out.row <= TaskCount, "a row outside the table");
    QCOMPARE(QString::number(hand_out.num), nums[hand_out.row - 1]);
    QVERIFY2(hand_out.row > last_row[hand_out.worker], "a worker got its rows out of order");
    last_row[hand_out.worker] = hand_out.row;
    rows << hand_out.row;
  }
  // Comparing the sorted rows with 1 to TaskCount catches a row handed out twice as well as one
  // left out.
  std::sort(rows.begin(), rows.end());
  QCOMPARE(rows, TaskRows());
  for (int worker = 0; worker < WorkerCount; ++worker)
    QVERIFY2(last_row[worker] > 0, qPrintable(QStringLiteral("worker %1 took no row").arg(worker)));

  // Results arrive in any row order, but the count rises by one with each.
  const WindowWatch::Run& seen = fixture.Watch().Runs()[run];
  QList<int> shown_rows;
  for (std::size_t i = 0; i < seen.shown.size(); ++i) {
    const WindowWatch::Shown& shown = seen.shown[i];
    QCOMPARE(shown.progress, Progress(static_cast<int>(i) + 1));
    QVERIFY2(shown.row >= 1 && shown.row <= TaskCount, "a result outside the table");
    QCOMPARE(shown.sum, SumText(nums[shown.row - 1]));
    shown_rows << shown.row;
  }
  std::sort(shown_rows.begin(), shown_rows.end());
  QCOMPARE(shown_rows, TaskRows());

  QStringList sums;
  for (const QString& num : nums)
    sums << SumText(num);
  QCOMPARE(Column(window, 2), sums);
  QCOMPARE(ui::qt::Widget(*window.lblProcess)->text(), Progress(TaskCount));
  QCOMPARE(ui::qt::Widget(*window.lblProcess)->size(),
           ui::qt::Widget(*window.lblProcess)->sizeHint());  // the text is not cut off
  // Exactly two changes are allowed; any extra toggle during the run would add an entry.
  QCOMPARE(seen.button, QStringList({"disabled after 0 results", "enabled after 20 results"}));
}

void CheckMessages(WindowFixture& fixture) {
  TFrmMain& window = fixture.Window();
  const auto& runs = fixture.Watch().Runs();
  QStringList lines = ui::qt::Widget(*window.memMsg)->toPlainText().split(u'\n');
  // The memo's initial text is its first line and belongs to no task.
  QCOMPARE(lines.takeFirst(), QStringLiteral("memMsg"));
  // Two lines per task, and the memo keeps earlier runs: 40 lines after one run, 80 after two.
  QCOMPARE(lines.size(), static_cast<qsizetype>(2 * TaskCount * runs.size()));

  std::map<QString, int> open;  // by sum: tasks whose number line came and sum line not yet
  QStringList numbers;
  for (const QString& line : lines) {
    if (line.startsWith(kNumPrefix)) {
      numbers << line.mid(kNumPrefix.size());
      ++open[SumText(numbers.back())];
    } else if (line.startsWith(kSumPrefix)) {
      // The count is tested before it drops; a sum not yet seen starts at 0 and fails.
      QVERIFY2(open[line.mid(kSumPrefix.size())]-- > 0,
               qPrintable(QStringLiteral("no number line before: ") + line));
    } else {
      QFAIL(qPrintable(QStringLiteral("a line that is no task's: ") + line));
    }
  }
  QStringList expected;
  // The current Num column stands for every run, so the numbers must not change between runs.
  for (std::size_t run = 0; run < runs.size(); ++run)
    expected += Column(window, 1);
  numbers.sort();
  expected.sort();
  QCOMPARE(numbers, expected);

  // Tasks with equal numbers share a sum line, hence the count.
  std::map<QString, int> shown_so_far;
  for (const auto& run : runs) {
    for (const auto& shown : run.shown) {
      // The second result with sum 10 needs at least two such lines; more are fine, as another
      // task's line may already be there.
      QVERIFY2(shown.sum_lines_in_memo >= ++shown_so_far[shown.sum],
               qPrintable(QStringLiteral("progress shown before the memo had: ") + kSumPrefix +
                          shown.sum));
    }
  }
}

void FullRun(WindowFixture& fixture) {
  // Taken before Start() adds the run, so the old size is the new run's index.
  const std::size_t run = fixture.Watch().Runs().size();
  fixture.Start();
  CheckJustStarted(fixture, run);
  if (QTest::currentTestFailed())
    return;
  WaitForRunEnd(fixture);
  if (QTest::currentTestFailed())
    return;
  CheckRun(fixture, run);
  if (QTest::currentTestFailed())
    return;
  CheckMessages(fixture);
}
