// Our program as the start-up benchmark launches it: the program's entry step for step, except
// that the window is shown until its first frame, and the process then reports and ends.
#include <QApplication>

#include "app_icon.h"
#include "first_frame.h"
#include "startup_report.h"
#include "uFrmMain.h"
#include "ui/qt/qt_controls.h"
#include "ui/toolkit.h"

int main(int argc, char* argv[]) {
  const auto main_entry = std::chrono::steady_clock::now();
  QApplication application(argc, argv);
  QApplication::setWindowIcon(AppIcon());
  QApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  ui::InstallErrorBox();
  std::optional<std::chrono::steady_clock::time_point> first_frame;
  {
    ui::TUiCallPump pump;
    const auto FrmMain = ui::TForm::CreateForm<TFrmMain>();
    first_frame = ShowUntilFirstFrame(*ui::qt::Widget(*FrmMain));
  }
  return PrintStartUpReport(main_entry, first_frame);
}
