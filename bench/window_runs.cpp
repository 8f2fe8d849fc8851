#include "window_runs.h"

#include <cstdio>

#include "stats.h"
#include "trace_readers/frm_main_roles.h"
#include "trace_readers/greedy_ideal.h"
#include "ui/toolkit.h"

namespace {

constexpr std::chrono::seconds kRunTimeout{30};
constexpr std::chrono::milliseconds kSettle{200};
constexpr double kTermPause = 1.0;   // ms, the pause after every term
constexpr double kPassPause = 10.0;  // ms, the pause after every pass
constexpr double kIdealGoal = 1.05;

double Milliseconds(BenchClock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The pauses are read from the trace, which listens from before the press to after the run.
std::optional<TimedRun> RunOnce(TFrmMain& window, const RunLoop& loop) {
  if (loop.before_run)
    loop.before_run();
  rt::trace::Start();
  const auto pressed = BenchClock::now();
  // The trace's clock is the page's in the browser, not BenchClock.
  const std::int64_t pressed_on_trace = rt::trace::Now();
  window.btnWork->Click();
  const auto enabled = loop.until_enabled(window, kRunTimeout);
  if (!enabled) {
    std::fprintf(stderr, "window_bench: the run did not end within %lld s\n",
                 static_cast<long long>(kRunTimeout.count()));
    return std::nullopt;
  }
  // The workers still armed ask once more, are refused and fall idle: those last pass pauses
  // belong to the run too.
  loop.serve_for(std::chrono::milliseconds(5 * static_cast<int>(kPassPause)));
  rt::trace::Stop();
  const rt::trace::Batch batch = rt::trace::Drain();
  rt::trace::TraceStretches run;
  run.Add(batch.steps);
  const auto makespan = std::chrono::duration_cast<std::chrono::nanoseconds>(*enabled - pressed);
  TimedRun result{Milliseconds(makespan),
                  rt::trace::PausesOf(run, batch.threads, FrmMainRoles, pressed_on_trace),
                  UiThreadTimeOf(run, pressed_on_trace, pressed_on_trace + makespan.count())};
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

}  // namespace

std::optional<WindowRuns> RunWindow(int runs, const RunLoop& loop) {
  ui::TUiCallPump pump;
  auto window = ui::TForm::CreateForm<TFrmMain>();
  window->Show();
  loop.serve_for(kSettle);
  WindowRuns result{ReadNumbers(*window), {}};
  for (int run = 0; run < runs; ++run) {
    auto timed = RunOnce(*window, loop);
    if (!timed)
      return std::nullopt;
    result.runs.push_back(std::move(*timed));
  }
  return result;
}

void PrintMakespans(const WindowRuns& window, double overhead_goal,
                    const std::function<std::string(std::size_t run)>& more) {
  // Where each worker is in its pause when the button is pressed is chance. The exact model
  // takes the mean over that chance (all first asks at 0 ms would make it a few ms shorter); the
  // model of a run takes the first asks as they fell, so that what is left is overhead.
  const double ideal = ExpectedGreedyMakespan(window.numbers, WorkerCount, kTermPause, kPassPause);
  const double ideal_at_zero =
      GreedyMakespan(window.numbers, std::vector<double>(WorkerCount, 0), kTermPause, kPassPause);
  std::vector<double> makespans, to_measured, term_pauses, pass_pauses, busy_shares, sync_waits;
  for (std::size_t run = 0; run < window.runs.size(); ++run) {
    const TimedRun& r = window.runs[run];
    const double measured = GreedyMakespan(window.numbers, r.pauses.first_asks, r.pauses.term_pause,
                                           r.pauses.pass_pause);
    std::printf(
        "run %zu: makespan %.1f ms; pauses %.4f ms / %.3f ms, ideal with them %.1f ms; UI thread "
        "busy %.1f %%, Synchronize waits %.2f ms (p90 %.2f ms)%s\n",
        run + 1, r.makespan, r.pauses.term_pause, r.pauses.pass_pause, measured,
        100 * r.ui.busy_share, r.ui.sync_wait_ms, r.ui.sync_wait_p90_ms,
        more ? more(run).c_str() : "");
    makespans.push_back(r.makespan);
    to_measured.push_back(r.makespan / measured);
    term_pauses.push_back(r.pauses.term_pause);
    pass_pauses.push_back(r.pauses.pass_pause);
    busy_shares.push_back(r.ui.busy_share);
    sync_waits.push_back(r.ui.sync_wait_ms);
  }
  const double to_exact = Median(makespans) / ideal;
  std::printf(
      "makespan / greedy ideal (1 ms, 10 ms) = %.3f (goal <= %.2f: %s) [median makespan %.1f ms, "
      "ideal %.1f ms with first asks uniform over the 10 ms pause; all at 0 ms: %.3f]\n",
      to_exact, kIdealGoal, Verdict(to_exact <= kIdealGoal), Median(makespans), ideal,
      Median(makespans) / ideal_at_zero);
  const double overhead = Median(to_measured);
  std::printf(
      "makespan / greedy ideal (measured pauses) = %.4f (goal <= %.2f: %s) [median of %zu runs; "
      "median pauses %.4f ms after a term, %.3f ms after a pass]\n",
      overhead, overhead_goal, Verdict(overhead <= overhead_goal), to_measured.size(),
      Median(term_pauses), Median(pass_pauses));
  std::printf(
      "UI thread busy during a run = %.1f %%, a Synchronize waits %.2f ms before the UI thread "
      "runs it [medians of %zu runs; each run's wait its median]\n",
      100 * Median(busy_shares), Median(sync_waits), busy_shares.size());
}
