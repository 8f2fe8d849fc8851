#pragma once

#include "ui_calls.h"

// What tests use of ui_calls.h and the program never calls.
namespace rt::for_tests {

struct UiCallsSeam {
  // Called on the UI thread each time a call has run, outside the list's lock; it must not call
  // into the list. Lets the tests' watch on the window see what a call has just shown, which
  // cannot be seen from outside the list. Null, the default, costs one load per call. (The steps
  // of the calls go to the trace, trace.h.)
  static void SetRunHook(void (*hook)()) { UiCalls::Instance().run_hook_ = hook; }
};

}  // namespace rt::for_tests
