// The program's entry point on Windows: prepares the UI thread, then runs the program.
#include <windows.h>

#include "ui/toolkit.h"
#include "ui_thread_setup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const ui::win32::TUiThreadSetup setup;
  ui::InstallErrorBox();
  // Outlives the window that AppMain makes and frees, and goes before COM does.
  const ui::TUiCallPump pump;
  return ui::AppMain();
}
