// Closing the real window in every state of a run, on the fast clock: the window's destruction
// stops, waits for and frees every worker, serves their last calls meanwhile, and leaves no call
// behind that could reach it once it is gone.
#include <QCoreApplication>
#include <QTest>
#include <array>
#include <map>
#include <optional>

#include "frm_main_probe.h"
#include "run_checks.h"
#include "runtime/tthread.h"

class FrmMainCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture_.emplace(); }
  void cleanup() { fixture_.reset(); }

  void closing_data();
  void closing();

 private:
  void CheckTeardown();
  void CheckStartedTasksFinished();
  void CheckNoCallOutlivesTheWindow();

  std::optional<WindowFixture> fixture_;
};

void FrmMainCloseTest::closing_data() {
  QTest::addColumn<bool>("start");
  QTest::addColumn<int>("results");  // to wait for before closing
  QTest::newRow("idle") << false << 0;
  // A worker may be waiting for the UI thread while holding the grid lock.
  QTest::newRow("just started") << true << 0;
  QTest::newRow("mid-run") << true << 5;
  // Workers still armed are refused on their next request, or stopped first.
  QTest::newRow("run done") << true << TaskCount;
}

void FrmMainCloseTest::closing() {
  QFETCH(bool, start);
  QFETCH(int, results);
  WindowFixture& fixture = *fixture_;
  if (start)
    fixture.Start();
  QTRY_VERIFY2_WITH_TIMEOUT(TFrmMainProbe::FininshedCount(fixture.Window()) >= results,
                            "the results do not come", 30000);
  if (results == TaskCount)
    QTRY_VERIFY_WITH_TIMEOUT(fixture.Window().btnWork->Enabled(), 30000);

  fixture.Close();
  CheckTeardown();
  CheckStartedTasksFinished();
  CheckNoCallOutlivesTheWindow();
}

// One worker after another, in the pool's order: each is stopped, has ended and is freed before
// the next one is asked to stop. A worker whose thread had not begun its loop when it was asked
// to stop ends without a word; any other says caStop once, as its last call.
void FrmMainCloseTest::CheckTeardown() {
  const WindowWatch& watch = fixture_->Watch();
  std::array<int, WorkerCount> stops{};
  for (int worker : watch.Stopped())
    QVERIFY2(++stops[worker] == 1, "a worker stopped twice");
  for (const auto& hand_out : watch.HandOuts())
    QVERIFY2(stops[hand_out.worker] == 1, "a worker that took a row did not stop");

  const auto freed = watch.Freed();
  QCOMPARE(freed.size(), std::size_t{WorkerCount});
  for (int i = 0; i < WorkerCount; ++i) {
    QCOMPARE(freed[i].worker, i);
    QCOMPARE(freed[i].still_held, WorkerCount - 1 - i);
    QCOMPARE(freed[i].held_and_terminated, 0);
    QVERIFY2(!freed[i].window_visible, "the window shows while its workers are stopped");
  }
}

// A worker that holds a task when it is asked to stop finishes it first, and its result reaches
// the (hidden) controls: every row handed out was shown with its sum.
void FrmMainCloseTest::CheckStartedTasksFinished() {
  const WindowWatch& watch = fixture_->Watch();
  std::map<int, QString> sums;  // by row, as shown
  for (const auto& run : watch.Runs()) {
    for (const auto& shown : run.shown)
      QVERIFY2(sums.emplace(shown.row, shown.sum).second, "a row shown twice");
  }
  const auto hand_outs = watch.HandOuts();
  QCOMPARE(sums.size(), hand_outs.size());
  for (const auto& hand_out : hand_outs)
    QCOMPARE(sums[hand_out.row], QString::number(SumTo(hand_out.num)));
}

// Calls still pending once the window is gone, such as a worker's last message, never run: the
// pump drops them when it goes, as it does at the program's end. A call queued behind them shows
// it.
void FrmMainCloseTest::CheckNoCallOutlivesTheWindow() {
  bool ran = false;
  rt::TThread::Queue(nullptr, [&ran] { ran = true; });
  fixture_->DropPump();
  for (int i = 0; i < 3; ++i) {
    rt::UiCalls::Instance().RunPending();
    QCoreApplication::processEvents();
  }
  QVERIFY2(!ran, "a call pending when the window was destroyed has run");
}

QTEST_MAIN(FrmMainCloseTest)
#include "close_test.moc"
