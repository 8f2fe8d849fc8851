#include <windows.h>

#include "runtime/error_report.h"
#include "ui/toolkit.h"
#include "ui/win32/window/text.h"
#include "ui/win32/window/window.h"

namespace ui {

void InstallErrorBox() {
  rt::SetErrorReport([](const std::string& message) {
    // Modal to the main window while it shows, also when the program is in the background (where
    // no window of it is active); the box's loop keeps serving the calls onto the UI thread, whose
    // wake-ups are window messages. While the window is hidden (before the form has shown it,
    // or as the form is freed) a box it owned would have no taskbar button and could stay behind
    // other programs' windows, unseen, while the program waits on it: it then stands alone, in
    // front, modal to every window of the thread.
    const HWND main_window = win32::TWin32Window::MainWindow();
    const bool shown = main_window && IsWindowVisible(main_window);
    const UINT modality = shown ? 0 : MB_TASKMODAL | MB_SETFOREGROUND;
    MessageBoxW(shown ? main_window : nullptr, win32::WideFromUtf8(message).c_str(), L"Calvendra",
                MB_OK | MB_ICONERROR | modality);
  });
}

}  // namespace ui
