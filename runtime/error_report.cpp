#include "error_report.h"

#include <cstdio>
#include <utility>

namespace rt {
namespace {

ErrorReportHook& Hook() {
  static ErrorReportHook hook;
  return hook;
}

}  // namespace

ErrorReportHook SetErrorReport(ErrorReportHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

std::string ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

void ReportError(std::exception_ptr error) {
  const std::string message = ErrorMessage(error);
  try {
    if (Hook()) {
      Hook()(message);
      return;
    }
  } catch (...) {
    // A report that fails itself has nowhere left to go but the error stream below.
  }
  // stdio, not iostream: the browser build would otherwise carry iostream's locales and files.
  std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace rt
