#pragma once

#include <windows.h>

#include <string>

namespace ui::win32 {

// Has readers speak `text`, what `control` now shows, without being asked: through UI Automation's
// notification where the system has one (Windows 10 1709 and later), else through the live-region
// event of MSAA and UI Automation, after which a reader reads the control's name, its text.
// UI thread only.
void Announce(HWND control, const std::wstring& text);

}  // namespace ui::win32
