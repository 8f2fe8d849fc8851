#include <windows.h>

#include "runtime/error_report.h"
#include "text.h"
#include "ui/toolkit.h"

namespace ui {

void InstallErrorBox() {
  rt::SetErrorReport([](const std::string& message) {
    // Modal to the window the user works in, if any; its loop keeps serving the calls onto the UI
    // thread, whose wake-ups are window messages.
    MessageBoxW(GetActiveWindow(), win32::WideFromUtf8(message).c_str(), L"Calvendra",
                MB_OK | MB_ICONERROR);
  });
}

}  // namespace ui
