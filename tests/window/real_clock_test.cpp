// One whole run of the real window on the real clock, with its 1 ms and 10 ms pauses: about
// three seconds.
#include <QTest>
#include <optional>

#include "run_checks.h"

class FrmMainRealClockTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture_.emplace(); }
  void cleanup() { fixture_.reset(); }

  void fullRun() { FullRun(*fixture_); }

 private:
  std::optional<WindowFixture> fixture_;
};

QTEST_MAIN(FrmMainRealClockTest)
#include "real_clock_test.moc"
