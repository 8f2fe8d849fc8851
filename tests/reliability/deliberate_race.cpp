// A data race of our own, on purpose, for ThreadSanitizer to find in the configuration that the
// tests which drive Qt run under. That configuration must not blind it where the window's own
// races would be: between a worker and a call that the UI thread runs from Qt's event loop.
//
//   deliberate_race ui-call   a worker writes what a call it has just posted reads
//   deliberate_race workers   two threads write the same variable
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <thread>

#include "runtime/tthread.h"
#include "ui/toolkit.h"

namespace {

int shared_value = 0;  // unguarded on purpose

void RaceWithAUiCall(QCoreApplication& application) {
  ui::TUiCallPump pump;
  std::thread worker;
  QTimer::singleShot(0, [&worker] {
    worker = std::thread([] {
      rt::TThread::Queue(nullptr, [] {
        ++shared_value;
        QCoreApplication::quit();
      });
      // Nothing orders this write after the call's read: the call may be running already.
      ++shared_value;
    });
  });
  QTimer::singleShot(30000, &application, &QCoreApplication::quit);  // never hang
  application.exec();
  worker.join();
}

void RaceBetweenWorkers() {
  std::thread first([] { ++shared_value; });
  std::thread second([] { ++shared_value; });
  first.join();
  second.join();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "ui-call") == 0) {
    RaceWithAUiCall(application);
  } else if (argc == 2 && std::strcmp(argv[1], "workers") == 0) {
    RaceBetweenWorkers();
  } else {
    std::fprintf(stderr, "usage: deliberate_race ui-call|workers\n");
    return 2;
  }
  return 0;
}
