// The program's error report on Qt: a message box with the failure's text.
#include <QApplication>
#include <QMessageBox>

#include "runtime/error_report.h"
#include "ui/toolkit.h"

namespace ui {

void InstallErrorBox() {
  rt::SetErrorReport([](const std::string& message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(message));
  });
}

}  // namespace ui
