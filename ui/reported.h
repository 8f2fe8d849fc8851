#pragma once

#include <functional>

namespace ui {

// Runs `handler`, an entry from the toolkit into the program's code (a click, a form's creation or
// destruction), and reports what escapes it through the error report: no exception may cross the
// toolkit's message loop, and the program goes on.
void RunReported(const std::function<void()>& handler);

}  // namespace ui
