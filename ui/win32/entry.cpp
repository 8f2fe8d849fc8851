// The program's entry point on Windows: prepares the UI thread, then runs the program.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>

#include "ui/toolkit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // COM once for the UI thread, a single-threaded apartment: the common dialogs and shell
  // functions that a window may call need it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  ui::InstallErrorBox();
  int exit_code = 0;
  {
    // Outlives the window that AppMain makes and frees.
    ui::TUiCallPump pump;
    exit_code = ui::AppMain();
  }
  if (SUCCEEDED(com))
    CoUninitialize();
  return exit_code;
}
