/*
 * Turns whatever a handler throws into an error report.
 */
#include "reported.h"

#include "runtime/error_report.h"

namespace ui {

void RunReported(const std::function<void()>& handler) {
  try {
    // Calling an empty one would throw std::bad_function_call.
    if (handler)
      handler();
  } catch (...) {
    rt::ReportError(std::current_exception());
  }
}

}  // namespace ui
