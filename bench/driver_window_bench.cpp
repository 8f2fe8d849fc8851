// The main window on a toolkit that the tests' driver runs (ui/test_driver.h): the Win32 API under
// Wine, and the browser. A whole run's makespan, from the button press to the re-enabled button,
// against the greedy ideal of the same twenty numbers, once with exact pauses and once with the
// pauses as long as they really were in that run (what is left is our own overhead). The same
// figures as the Linux window_bench, with the same model (window_runs.h).
//
// A plain timing program: the main thread must belong to the message loop, and a run of the
// window takes seconds.
#include <optional>

#include "ui/test_driver.h"
#include "window_runs.h"

namespace {

constexpr int kRuns = 5;
// Both toolkits pay more for a call onto the UI thread than a desktop system does. In the browser
// the UI thread is a Web Worker, whose pauses the browser times less tightly. Under Wine each
// drawing call of the UI thread is a request to Wine's server, another process, and a result's
// Synchronize still waits behind its own worker's memo line, which went before it.
constexpr double kOverheadGoal = 1.02;

// The loop of the tests' driver, which looks at the button right after each call onto the UI
// thread has run, so the moment is the call's.
RunLoop DriverLoop() {
  RunLoop loop;
  loop.serve_for = [](std::chrono::milliseconds time) { toolkit_driver::PumpFor(time); };
  loop.until_enabled = [](TFrmMain& window, std::chrono::milliseconds timeout) {
    std::optional<BenchClock::time_point> enabled;
    toolkit_driver::PumpUntil(
        [&] {
          if (window.btnWork->Enabled())
            enabled = BenchClock::now();
          return enabled.has_value();
        },
        timeout);
    return enabled;
  };
  return loop;
}

}  // namespace

int main(int argc, char* argv[]) {
  toolkit_driver::TTestApplication application(argc, argv);
  const auto window = RunWindow(kRuns, DriverLoop());
  if (!window)
    return 1;
  PrintMakespans(*window, kOverheadGoal);
  return 0;
}
