#pragma once

#include <windows.h>

namespace ui::win32 {

// Handles one message taken from the UI thread's queue as the program's loop does: in a form,
// Tab and Shift+Tab move the focus between its controls, as in a dialog; every other message is
// translated and dispatched. The program's loop and the tests' pump share it, so that the tests
// see the keyboard as a user does. UI thread only.
void DispatchLoopMessage(MSG& message);

}  // namespace ui::win32
