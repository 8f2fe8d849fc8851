#include <windows.h>

#include "runtime/error_report.h"
#include "text.h"
#include "ui/toolkit.h"
#include "window.h"

namespace ui {

void InstallErrorBox() {
  rt::SetErrorReport([](const std::string& message) {
    // Modal to the main window while it exists, also when the program is in the background (where
    // no window of it is active); the box's loop keeps serving the calls onto the UI thread, whose
    // wake-ups are window messages.
    MessageBoxW(win32::TWin32Window::MainWindow(), win32::WideFromUtf8(message).c_str(),
                L"Calvendra", MB_OK | MB_ICONERROR);
  });
}

}  // namespace ui
