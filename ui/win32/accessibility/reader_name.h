#pragma once

#include <windows.h>

#include <string>

namespace ui::win32 {

// Gives a system control, such as an EDIT, the name that screen readers call it by, where its
// window text is its content: through MSAA's annotation of its client area (IAccPropServices),
// which UI Automation reads too. The UI thread must be in a COM apartment; without one, or
// where the system has no annotation service, the control keeps the system's name. UI thread only.
void SetReaderName(HWND control, const std::wstring& name);
// Forgets the name, as the control's window goes.
void ClearReaderName(HWND control);

}  // namespace ui::win32
