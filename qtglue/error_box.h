#pragma once

#include <functional>

// The standard error report of the program: a message box with the failure's text, shown on the
// UI thread. Installing it replaces the runtime's default report (the error stream).
void InstallErrorBox();

// Runs `handler`, an entry from Qt into the program's code (a click, a window's creation), and
// reports what escapes it: Qt lets no exception cross its event loop, and the program goes on.
void RunReported(const std::function<void()>& handler);
