// Runs of the real window on the fast clock: every pause of the workers is a few microseconds, so
// a run takes a fraction of a second.
#include <QLabel>
#include <QTest>
#include <optional>

#include "frm_main_probe.h"
#include "run_checks.h"
#include "ui/qt/qt_controls.h"

class FrmMainRunTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture_.emplace(); }
  void cleanup() { fixture_.reset(); }

  void fullRun();
  void secondRunOnSameNumbers_data();
  void secondRunOnSameNumbers();
  void buttonCannotRestartARun();

 private:
  std::optional<WindowFixture> fixture_;
};

void FrmMainRunTest::fullRun() {
  FullRun(*fixture_);
}

void FrmMainRunTest::secondRunOnSameNumbers_data() {
  QTest::addColumn<bool>("waitForIdleWorkers");
  // Workers still armed from the first run are refused while, or after, the second one starts:
  // each must still take part in the second run.
  QTest::newRow("as soon as the button is enabled") << false;
  QTest::newRow("once every worker is idle") << true;
}

void FrmMainRunTest::secondRunOnSameNumbers() {
  QFETCH(bool, waitForIdleWorkers);
  WindowFixture& fixture = *fixture_;
  TFrmMain& window = fixture.Window();
  fixture.Start();
  QTRY_VERIFY2_WITH_TIMEOUT(window.btnWork->Enabled(), "the first run does not end", 30000);
  if (waitForIdleWorkers)
    QTRY_VERIFY2_WITH_TIMEOUT(fixture.AllWorkersIdle(), "a worker stays armed", 30000);
  const QStringList nums = Column(window, 1);
  const QStringList sums = Column(window, 2);

  fixture.Start();
  QCOMPARE(Column(window, 1), nums);
  CheckJustStarted(fixture, 1);
  if (QTest::currentTestFailed())
    return;
  WaitForRunEnd(fixture);
  if (QTest::currentTestFailed())
    return;
  for (std::size_t run : {0, 1}) {
    CheckRun(fixture, run);
    if (QTest::currentTestFailed())
      return;
  }
  CheckMessages(fixture);
  QCOMPARE(Column(window, 1), nums);
  QCOMPARE(Column(window, 2), sums);
}

// While this test's code runs, the UI thread serves no call, so the run cannot end, and the
// button cannot come back, between the check that it is disabled and the click.
void FrmMainRunTest::buttonCannotRestartARun() {
  WindowFixture& fixture = *fixture_;
  TFrmMain& window = fixture.Window();
  fixture.Start();
  QTRY_VERIFY2_WITH_TIMEOUT(TFrmMainProbe::FininshedCount(window) >= 5, "no results come", 30000);
  QVERIFY(!window.btnWork->Enabled());
  const QString progress = ui::qt::Widget(*window.lblProcess)->text();
  const QStringList sums = Column(window, 2);
  const std::int32_t cur_row = TFrmMainProbe::CurRow(window);

  fixture.PressButton();
  QCOMPARE(ui::qt::Widget(*window.lblProcess)->text(), progress);
  QCOMPARE(Column(window, 2), sums);
  QVERIFY2(TFrmMainProbe::CurRow(window) >= cur_row, "the hand-out started over");

  WaitForRunEnd(fixture);
  if (QTest::currentTestFailed())
    return;
  CheckRun(fixture, 0);
  if (QTest::currentTestFailed())
    return;
  CheckMessages(fixture);
}

QTEST_MAIN(FrmMainRunTest)
#include "run_test.moc"
