// What ThreadSanitizer checks in a test program that drives Qt. Debian's Qt is not instrumented,
// so ThreadSanitizer cannot see how Qt's own threads (its thread pool, QtTest's watchdog)
// synchronise, and would report them. ignore_noninstrumented_modules stops it checking what Qt's
// code does itself and keeps it checking all that our code does, also in the calls that Qt's
// event loop makes into it: Reliability.raceIsReported proves that. The usual suppression of
// QtCore is not used: it drops every report with a frame of QtCore in either stack, and every call
// that the UI thread runs comes from Qt's event loop, so it would hide just the races between a
// worker and the UI thread. The options of TSAN_OPTIONS (the test presets') come on top of these.
extern "C" const char* __tsan_default_options() {
  return "ignore_noninstrumented_modules=1";
}
