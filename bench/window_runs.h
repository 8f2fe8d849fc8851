#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "trace_readers/pauses.h"
#include "uFrmMain.h"
#include "ui_thread_time.h"

// The clock of the runs' makespans.
using BenchClock = std::chrono::steady_clock;

// Whole runs of the main window, each from the button press to the re-enabled button, and their
// makespans against the greedy ideal of the same twenty numbers: once with exact pauses, once
// with the pauses as long as they really were in that run (what is left is our own overhead).

// What a toolkit's event loop does for the runs, on the UI thread.
struct RunLoop {
  // Serves the loop for `time`.
  std::function<void(std::chrono::milliseconds time)> serve_for;
  // Serves the loop until `window`'s button is enabled again, for `timeout` at the most; the
  // moment it was enabled.
  std::function<std::optional<BenchClock::time_point>(TFrmMain& window,
                                                      std::chrono::milliseconds timeout)>
      until_enabled;
  // Called before each button press, for what the toolkit measures around a run; may be empty.
  std::function<void()> before_run;
};

struct TimedRun {
  double makespan = 0;  // ms, from the button press to the re-enabled button
  rt::trace::RunPauses pauses;
  UiThreadTime ui;  // from the press to the re-enabled button
};

struct WindowRuns {
  std::vector<int> numbers;  // the twenty numbers, the same in every run
  std::vector<TimedRun> runs;
};

// Shows the window and makes `runs` runs of it; nothing when one failed, which it reports.
std::optional<WindowRuns> RunWindow(int runs, const RunLoop& loop);

// A line for each run, with what `more` adds about it (may be empty), then the makespans against
// the two greedy ideals; `overhead_goal` is the goal of the second, ours over the ideal with the
// pauses as long as they were. Beside them, where the UI thread's time went, which is what a
// worker waiting in Synchronize waits for.
void PrintMakespans(const WindowRuns& window, double overhead_goal,
                    const std::function<std::string(std::size_t run)>& more = {});
