// The main window on the Win32 API: a whole run's makespan, from the button press to the
// re-enabled button, against the greedy ideal of the same twenty numbers, once with exact pauses
// and once with the pauses as long as they really were in that run (what is left is our own
// overhead). The same figures as the Linux window_bench, with the same model.
//
// A plain timing program: the main thread must belong to the message loop, and a run of the
// window takes seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "greedy_ideal.h"
#include "run_trace.h"
#include "toolkit_driver.h"
#include "trace_workers.h"
#include "uFrmMain.h"
#include "ui/toolkit.h"

namespace {

using Clock = BenchClock;

constexpr int kRuns = 5;
constexpr std::chrono::seconds kRunTimeout{30};
constexpr std::chrono::milliseconds kSettle{200};
constexpr double kTermPause = 1.0;   // ms, the pause after every term
constexpr double kPassPause = 10.0;  // ms, the pause after every pass
constexpr double kIdealGoal = 1.05;
constexpr double kOverheadGoal = 1.01;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> samples) {
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

struct RunResult {
  double makespan = 0;  // ms, from the button press to the re-enabled button
  RunPauses pauses;
};

std::optional<RunResult> RunOnce(TFrmMain& window, RunTrace& trace) {
  trace.Clear();
  std::optional<Clock::time_point> enabled;
  const auto pressed = Clock::now();
  window.btnWork->Click();
  // Looked at right after each call onto the UI thread has run, so the moment is the call's.
  const bool ended = toolkit_driver::PumpUntil(
      [&] {
        if (window.btnWork->Enabled())
          enabled = Clock::now();
        return enabled.has_value();
      },
      kRunTimeout);
  if (!ended) {
    std::fprintf(stderr, "window_bench: the run did not end within %lld s\n",
                 static_cast<long long>(kRunTimeout.count()));
    return std::nullopt;
  }
  // The workers still armed ask once more, are refused and fall idle: those last pass pauses
  // belong to the run too.
  toolkit_driver::PumpFor(std::chrono::milliseconds(5 * static_cast<int>(kPassPause)));
  RunResult result{Milliseconds(*enabled - pressed), trace.Pauses(pressed)};
  if (result.pauses.first_asks.size() != WorkerCount) {
    std::fprintf(stderr, "window_bench: not every worker took part in the run\n");
    return std::nullopt;
  }
  return result;
}

std::vector<int> ReadNumbers(const TFrmMain& window) {
  std::vector<int> numbers;
  for (int row = 1; row <= TaskCount; ++row)
    numbers.push_back(rt::StrToInt(window.sgNums->Cells(1, row)));
  return numbers;
}

struct WindowFigures {
  std::vector<int> numbers;
  std::vector<RunResult> runs;
};

std::optional<WindowFigures> MeasureWindow() {
  ui::TUiCallPump pump;
  auto trace = std::make_shared<RunTrace>(WorkerCount);  // outlives the window's workers
  auto window = ui::TForm::CreateForm<TFrmMain>();
  window->Show();
  toolkit_driver::PumpFor(kSettle);
  TraceWorkers(*window, trace);
  WindowFigures figures{ReadNumbers(*window), {}};
  for (int run = 0; run < kRuns; ++run) {
    auto result = RunOnce(*window, *trace);
    if (!result)
      return std::nullopt;
    figures.runs.push_back(std::move(*result));
  }
  return figures;
}

void PrintWindowFigures(const WindowFigures& figures) {
  // Where each worker is in its pause when the button is pressed is chance. The exact model
  // takes the mean over that chance; the model of a run takes the first asks as they fell, so
  // that what is left is overhead.
  const double ideal = ExpectedGreedyMakespan(figures.numbers, WorkerCount, kTermPause, kPassPause);
  std::vector<double> makespans, to_measured, term_pauses, pass_pauses;
  for (std::size_t run = 0; run < figures.runs.size(); ++run) {
    const RunResult& r = figures.runs[run];
    const double measured = GreedyMakespan(figures.numbers, r.pauses.first_asks,
                                           r.pauses.term_pause, r.pauses.pass_pause);
    std::printf("run %zu: makespan %.1f ms; pauses %.4f ms / %.3f ms, ideal with them %.1f ms\n",
                run + 1, r.makespan, r.pauses.term_pause, r.pauses.pass_pause, measured);
    makespans.push_back(r.makespan);
    to_measured.push_back(r.makespan / measured);
    term_pauses.push_back(r.pauses.term_pause);
    pass_pauses.push_back(r.pauses.pass_pause);
  }
  const double to_exact = Median(makespans) / ideal;
  std::printf(
      "makespan / greedy ideal (1 ms, 10 ms) = %.3f (goal <= %.2f: %s) [median makespan %.1f ms, "
      "ideal %.1f ms with first asks uniform over the 10 ms pause]\n",
      to_exact, kIdealGoal, Verdict(to_exact <= kIdealGoal), Median(makespans), ideal);
  const double overhead = Median(to_measured);
  std::printf(
      "makespan / greedy ideal (measured pauses) = %.4f (goal <= %.2f: %s) [median of %zu runs; "
      "median pauses %.4f ms after a term, %.3f ms after a pass]\n",
      overhead, kOverheadGoal, Verdict(overhead <= kOverheadGoal), to_measured.size(),
      Median(term_pauses), Median(pass_pauses));
}

}  // namespace

int main(int argc, char* argv[]) {
  toolkit_driver::TTestApplication application(argc, argv);
  const auto figures = MeasureWindow();
  if (!figures)
    return 1;
  PrintWindowFigures(*figures);
  return 0;
}
