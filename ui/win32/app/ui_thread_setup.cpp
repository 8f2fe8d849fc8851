#include "ui_thread_setup.h"

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>

#include "ui/win32/window/dpi.h"

namespace ui::win32 {

TUiThreadSetup::TUiThreadSetup() {
  // Before any window of the process exists: the awareness cannot change afterwards.
  MakeProcessDpiAware();
  com_initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

TUiThreadSetup::~TUiThreadSetup() {
  if (com_initialised_)
    CoUninitialize();
}

}  // namespace ui::win32
