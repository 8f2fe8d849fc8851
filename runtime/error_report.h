#pragma once

#include <exception>
#include <functional>
#include <string>

namespace rt {

// The standard error report: where a failure that no caller can take goes, for example one raised
// by an asynchronous call onto the UI thread. The program shows it in a message box; tests watch
// it. Until a hook is set, reports go to the standard error stream.
using ErrorReportHook = std::function<void(const std::string& message)>;

// Replaces the hook and returns the one it replaces. Set it on the UI thread, before any other
// thread can report.
ErrorReportHook SetErrorReport(ErrorReportHook hook);

// Reports `error` with its message. Never throws.
void ReportError(std::exception_ptr error);

// The text a report shows for `error`: what() for a standard exception.
std::string ErrorMessage(std::exception_ptr error);

}  // namespace rt
