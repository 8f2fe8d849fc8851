// The program's entry on Qt: prepares the application, then runs the program (AppMain).
#include <QApplication>

#include "ui/qt/app_icon.h"
#include "ui/qt/scaling.h"
#include "ui/toolkit.h"

int main(int argc, char* argv[]) {
  ui::qt::ScaleByWholeDevicePixels();
  QApplication application(argc, argv);
  // The window has no icon of its own and shows the application's; on Wayland the taskbar finds
  // the icon through the desktop file instead.
  QApplication::setWindowIcon(AppIcon());
  QApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  ui::InstallErrorBox();
  // Created before the window, so it is destroyed after it: the window's teardown waits for the
  // workers while the pump is still there to serve their calls.
  ui::TUiCallPump pump;
  return ui::AppMain();
}
