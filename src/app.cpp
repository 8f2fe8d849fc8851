// The program entry: prepares the application, creates the main window, runs the message loop.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "app_icon.h"
#include "qtglue/error_box.h"
#include "qtglue/ui_call_pump.h"
#include "uFrmMain.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The window has no icon of its own and shows the application's; on Wayland the taskbar finds
  // the icon through the desktop file instead.
  QApplication::setWindowIcon(AppIcon());
  QApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  InstallErrorBox();
  // Created before the window, so it is destroyed after it: the window's teardown waits for the
  // workers while the pump is still there to serve their calls.
  UiCallPump pump;
  std::unique_ptr<TFrmMain> FrmMain;
  RunReported([&FrmMain] { FrmMain = std::make_unique<TFrmMain>(); });
  if (!FrmMain)
    return EXIT_FAILURE;  // no window to run: the failure that prevented it has been reported
  FrmMain->show();
  return application.exec();
}
