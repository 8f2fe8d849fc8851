// Measures the calls onto the UI thread against Qt's own cross-thread calls, side by side in one
// run, with a real Qt event loop on the main thread and the calls hooked to it by ui::TUiCallPump,
// as the program does. A driver thread plays the worker.
//
// A plain timing program rather than a benchmark framework: the main thread must belong to the
// event loop, and the two kinds of call must take turns so that machine noise hits both alike.
#include <QApplication>
#include <QTimer>
#include <thread>
#include <utility>

#include "call_timing.h"
#include "ui/toolkit.h"

namespace {

// Runs on the driver thread while the main thread runs the event loop; `receiver` lives on the
// main thread. Qt keeps its calls in order, so a final synchronous call runs after every queued
// one.
CallFigures Measure(QObject* receiver) {
  CallKind qt;
  qt.sync = [receiver](Closure call) {
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::BlockingQueuedConnection);
  };
  qt.post = [receiver](Closure call) {
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
  };
  qt.drain = [sync = qt.sync] { sync([] {}); };
  return TimeCalls(OurCalls(), qt);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ui::TUiCallPump pump;
  QObject receiver;  // Qt's calls land on the main thread through it

  CallFigures figures;
  std::thread driver;
  // The driver starts once the event loop runs, so no call waits for the loop to start.
  QTimer::singleShot(0, &application, [&] {
    driver = std::thread([&] {
      figures = Measure(&receiver);
      QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    });
  });
  application.exec();
  driver.join();
  PrintCallFigures(figures, "Qt", "Qt");
  return 0;
}
