/*
 * Sends exceptions escaping a Qt handler through the runtime's report hook, which InstallErrorBox
 * points at a modal message box.
 */
#include "error_box.h"

#include <QApplication>
#include <QMessageBox>

#include "runtime/error_report.h"

void InstallErrorBox() {
  rt::SetErrorReport([](const std::string& message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(message));
  });
}

void RunReported(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    rt::ReportError(std::current_exception());
  }
}
