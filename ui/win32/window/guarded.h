#pragma once

#include <exception>

#include "runtime/error_report.h"

namespace ui::win32 {

// Runs a window procedure's handling of one message. No exception may unwind through the system's
// frames that called the procedure, so what escapes goes to the error report, and the message then
// gets the default handling: a paint that failed is still validated, and the loop goes on.
template <class Handle, class Default>
auto Guarded(Handle&& handle, Default&& fallback) noexcept {
  try {
    return handle();
  } catch (...) {
    rt::ReportError(std::current_exception());
  }
  return fallback();
}

}  // namespace ui::win32
