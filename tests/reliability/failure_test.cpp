// Each failure that the window can meet, injected into the real window through a seam that the
// program does not have: a handler wrapped through the probe, a table cell that fails when it is
// read or written, a Num text that is no number, a posted call that fails, and a random number
// generator and a thread creation linked in place of the real ones. Each case checks what the
// window does next.
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "failing_random.h"
#include "failing_system_thread.h"
#include "failure_fixture.h"
#include "frm_main_probe.h"
#include "table_texts.h"
#include "watchdog.h"

namespace {

constexpr int kWaitMs = 30000;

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
      fixture.Replace<UnreadableCell>(1, kFailingRow);
      break;
    case HandOutFailure::kNumNotDecimal:
      fixture.Window().sgNums->SetCells(1, kFailingRow, u"12x");
      break;
  }
}

// A kept failure: its message, marked where it is the conversion error.
QString Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const rt::EConvertError& e) {
    return QStringLiteral("conversion error: ") + QString::fromUtf8(e.what());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

QList<int> RowsBut(int missing) {
  QList<int> rows;
  for (int row = 1; row <= TaskCount; ++row) {
    if (row != missing)
      rows << row;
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
QStringList ExpectedSums(TFrmMain& window, int missing = 0) {
  QStringList sums;
  const QStringList nums = Column(window, 1);
  for (int row = 1; row <= TaskCount; ++row)
    sums << (row == missing ? QString() : QString::number(SumTo(nums[row - 1].toInt())));
  return sums;
}

// The window goes on serving calls onto the UI thread.
void CheckCallsAreServed() {
  bool ran = false;
  rt::TThread::Queue(nullptr, [&ran] { ran = true; });
  QTRY_VERIFY2_WITH_TIMEOUT(ran, "a call onto the UI thread is not served", kWaitMs);
}

}  // namespace

Q_DECLARE_METATYPE(HandOutFailure)

class FailureTest : public QObject {
  Q_OBJECT

 private slots:
  void handOutFails_data();
  void handOutFails();
  void postedCallFails();
  void formCreateFails();
  void workerNotCreated_data();
  void workerNotCreated();
  void startCommandFails();
};

void FailureTest::handOutFails_data() {
  QTest::addColumn<HandOutFailure>("failure");
  QTest::addColumn<QString>("kept");    // the worker's FatalException, as Describe writes it
  QTest::addColumn<bool>("numStored");  // whether the hand-out stored the number before failing
  QTest::newRow("handler throws") << HandOutFailure::kHandlerThrows << "the handler failed" << true;
  // Raised in the read call on the UI thread, raised again in the worker waiting for it.
  QTest::newRow("read call throws")
      << HandOutFailure::kReadCallThrows << "the cell cannot be read" << false;
  QTest::newRow("Num not decimal")
      << HandOutFailure::kNumNotDecimal << "conversion error: '12x' is not a valid integer value"
      << false;
}

// The worker whose hand-out fails ends quietly with the failure kept; its row never gets a result,
// so the run stops one short and the button stays disabled. The others serve every other row, for
// which they need the grid lock: a failure inside the hand-out released it. The window still
// closes, and every worker but the failed one ends through its loop.
void FailureTest::handOutFails() {
  QFETCH(HandOutFailure, failure);
  QFETCH(QString, kept);
  QFETCH(bool, numStored);
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  Inject(fixture, failure);
  window.btnWork->Click();

  // Nobody clears the failed worker's gate: once the others are refused, it is the one armed.
  QTRY_VERIFY2_WITH_TIMEOUT(
      TFrmMainProbe::FininshedCount(window) == TaskCount - 1 && fixture.ArmedWorkers().size() == 1,
      "the other workers do not serve the other rows", kWaitMs);
  TCountThread* failed = fixture.ArmedWorkers().front();
  {
    const Watchdog watchdog("waiting for the failed worker", std::chrono::seconds(30));
    failed->WaitFor();
  }
  QVERIFY2(failed->FatalException(), "the failure was not kept");
  QCOMPARE(Describe(failed->FatalException()), kept);

  const int failed_index = IndexOf(fixture, failed);
  std::int32_t last_row = 0;  // the worker's Row before the failing hand-out
  QList<int> served;
  for (const auto& hand_out : fixture.Watch().HandOuts()) {
    if (hand_out.row == kFailingRow)
      continue;
    served << hand_out.row;
    if (hand_out.worker == failed_index)
      last_row = hand_out.row;
  }
  QCOMPARE(QString::number(failed->Num), numStored ? Column(window, 1)[kFailingRow - 1] : "0");
  QCOMPARE(failed->Row, numStored ? kFailingRow : last_row);
  std::sort(served.begin(), served.end());
  QCOMPARE(served, RowsBut(kFailingRow));
  QCOMPARE(Column(window, 2), ExpectedSums(window, kFailingRow));
  QCOMPARE(ui::qt::Widget(*window.lblProcess)->text(), Progress(TaskCount - 1));
  QVERIFY(!window.btnWork->Enabled());
  QCOMPARE(fixture.Reports(), QStringList());

  fixture.Close();
  QCOMPARE(fixture.Watch().Freed().size(), std::size_t{WorkerCount});
  auto stopped = fixture.Watch().Stopped();
  std::sort(stopped.begin(), stopped.end());
  QVERIFY2(stopped == WorkersBut(failed_index), "not exactly the other workers sent caStop");
}

// A message call that fails is reported once, with its text, and dropped; the calls behind it
// still run and the run completes.
void FailureTest::postedCallFails() {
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

  QTRY_VERIFY2_WITH_TIMEOUT(window.btnWork->Enabled() && fixture.ArmedWorkers().empty(),
                            "the run does not end", kWaitMs);
  QCOMPARE(fixture.Reports(), QStringList{"the posted call failed"});
  QCOMPARE(Column(window, 2), ExpectedSums(window));
  const QStringList memo = ui::qt::Widget(*window.memMsg)->toPlainText().split(u'\n');
  for (const QString& prefix : {QStringLiteral("N:"), QStringLiteral("N的累加和为:")}) {
    const auto lines = std::count_if(memo.begin(), memo.end(), [&prefix](const QString& line) {
      return line.startsWith(prefix);
    });
    QCOMPARE(static_cast<int>(lines), TaskCount);
  }

  fixture.Close();
  QCOMPARE(fixture.Watch().Stopped().size(), std::size_t{WorkerCount});
}

// A failure in FormCreate is reported and construction completes: the workers that were created
// are there, the table is filled up to the failure, the window shows and serves calls, and it
// closes.
void FailureTest::formCreateFails() {
  constexpr int kFailingNumber = 5;  // rows 1 to 4 get their numbers
  failing_random::FailCall(kFailingNumber);
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  QCOMPARE(fixture.Reports(), QStringList{"no random number to be had"});

  for (int i = 0; i < WorkerCount; ++i)
    QVERIFY(fixture.Worker(i));
  const QStringList nums = Column(window, 1);
  for (int row = 1; row <= TaskCount; ++row)
    QCOMPARE(nums[row - 1].isEmpty(), row >= kFailingNumber);
  window.Show();
  QVERIFY(QTest::qWaitForWindowExposed(ui::qt::Widget(window)));
  CheckCallsAreServed();

  fixture.Close();
  QCOMPARE(fixture.Watch().Freed().size(), std::size_t{WorkerCount});
}

void FailureTest::workerNotCreated_data() {
  QTest::addColumn<int>("failing");  // the worker whose thread the system cannot create
  QTest::newRow("1st") << 0;
  QTest::newRow("3rd") << 2;
  QTest::newRow("5th") << 4;
}

// When the system cannot create a worker's thread, FormCreate stops there and the failure is
// reported. The window still opens and stays usable: the start command arms the workers that
// exist, and closing the window stops and frees each of them and passes the empty slots over.
void FailureTest::workerNotCreated() {
  QFETCH(int, failing);
  failing_system_thread::FailCall(failing + 1);
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  const auto no_thread = std::make_error_code(std::errc::resource_unavailable_try_again);
  QCOMPARE(fixture.Reports(), QStringList{QString::fromStdString(no_thread.message())});
  for (int i = 0; i < WorkerCount; ++i)
    QCOMPARE(fixture.Worker(i) != nullptr, i < failing);

  window.Show();
  QVERIFY(QTest::qWaitForWindowExposed(ui::qt::Widget(window)));
  window.btnWork->Click();
  QCOMPARE(ui::qt::Widget(*window.lblProcess)->text(), Progress(0));
  QCOMPARE(fixture.ArmedWorkers().size(), std::size_t(failing));
  CheckCallsAreServed();

  fixture.Close();
  QCOMPARE(fixture.Watch().Freed().size(), std::size_t(failing));
  QCOMPARE(fixture.Reports().size(), 1);
}

// A failure in the start command is reported and the program goes on. The command stops where it
// failed: the button is already disabled and no worker is armed, so no run begins.
void FailureTest::startCommandFails() {
  constexpr int kUnwritableRow = 5;
  FailureFixture fixture;
  TFrmMain& window = fixture.Window();
  fixture.Replace<UnwritableCell>(2, kUnwritableRow);
  window.btnWork->Click();

  QCOMPARE(fixture.Reports(), QStringList{"the cell cannot be written"});
  QVERIFY(!window.btnWork->Enabled());
  QCOMPARE(ui::qt::Widget(*window.lblProcess)->text(), Progress(0));
  QVERIFY(fixture.ArmedWorkers().empty());
  CheckCallsAreServed();
  QVERIFY(fixture.ArmedWorkers().empty());

  fixture.Close();
  QCOMPARE(fixture.Watch().Freed().size(), std::size_t{WorkerCount});
}

QTEST_MAIN(FailureTest)
#include "failure_test.moc"
