#pragma once

#include <windows.h>

#include "uia/uia_declarations.h"

// The seam of the grid's readers (grid_readers.h) that tests use and the program never calls.
namespace ui::win32::for_tests {

// For tests in the grid's thread, which cannot get a provider as a client does under every
// system: the UI Automation provider of a grid's window, with a new reference; null for any
// other window and when UI Automation is not there. The grid's readers answer it to the grid's
// own thread only (kGetGridAutomation, window/messages.h).
uia::IRawElementProviderSimple* GridAutomationOf(HWND grid);

}  // namespace ui::win32::for_tests
