#include "ui/qt/program_start.h"

#include <QApplication>

#include "ui/qt/app_icon.h"
#include "ui/qt/scaling.h"
#include "ui/toolkit.h"

namespace ui::qt {

int RunPrepared(int& argc, char** argv, const std::function<int()>& program) {
  ScaleByWholeDevicePixels();
  QApplication application(argc, argv);
  // The window has no icon of its own and shows the application's; on Wayland the taskbar finds
  // the icon through the desktop file instead.
  QApplication::setWindowIcon(AppIcon());
  QApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  InstallErrorBox();
  // Made before anything of the program, so it is destroyed after it: the window's teardown waits
  // for the workers while the pump is still there to serve their calls.
  TUiCallPump pump;
  return program();
}

}  // namespace ui::qt
