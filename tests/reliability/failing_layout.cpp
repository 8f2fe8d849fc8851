// Linked in place of the window's layout (uFrmMain_layout.cpp): building the window fails as if
// the program could not find the window's layout among its resources. The error box that follows
// is closed as soon as it shows, and its text is written to the standard output, so that a test
// can run the program's own entry and read what the user would have seen.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "uFrmMain.h"

const ui::TFormLayout& TFrmMain::Layout() {
  // The box runs an event loop of its own, in which this timer goes on.
  auto* poll = new QTimer(QApplication::instance());
  QObject::connect(poll, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::printf("error box: %s\n", qPrintable(box->text()));
      std::fflush(stdout);
      box->done(QMessageBox::Ok);
    }
  });
  poll->start(5);
  throw std::runtime_error("Resource TFrmMain not found");
}
