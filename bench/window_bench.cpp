// The main window's benchmarks, in one run of this program:
//  1. a whole run's makespan, from the button press to the re-enabled button, against the
//     greedy ideal of the same twenty numbers, once with exact pauses and once with the pauses
//     as long as they really were in that run (what is left is our own overhead);
//  2. the UI thread's longest stall during a run, as the lateness of a 1 ms timer's ticks;
//  3. start-up to the first painted frame, and peak memory, against a bare Qt program that shows
//     the same widgets; both are launched from startup/ beside this program.
//
// A plain timing program rather than a benchmark framework: the main thread must belong to the
// event loop, and a run of the window takes seconds.
#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "greedy_ideal.h"
#include "run_trace.h"
#include "startup_report.h"
#include "uFrmMain.h"
#include "ui/qt/qt_controls.h"
#include "ui/toolkit.h"

// The bench's view into the window (it is the window's friend).
struct TFrmMainProbe {
  // Wraps every worker's handlers so that `trace` notes when each event fires. Call it while no
  // worker is armed: an unarmed worker fires nothing, and arming it orders these writes before
  // its next firing, as with the window's own binding in FormCreate.
  static void Watch(TFrmMain& window, const std::shared_ptr<RunTrace>& trace) {
    for (int i = 0; i < WorkerCount; ++i) {
      TCountThread* worker = window.FCountThreadArr[i].get();
      worker->SetOnCountAction([trace, i, inner = worker->OnCountAction()](
                                   TCountThread* Sender, TCountAction ACountAction) {
        if (ACountAction == caNeedANum)
          trace->Asked(i);
        inner(Sender, ACountAction);
        if (ACountAction == caCountResult)
          trace->Reported(i);
      });
      worker->SetOnMsg([trace, i, worker, inner = worker->OnMsg()](rt::String AMsg) {
        // "N:" comes right before the summation and the sum text right after it.
        const bool count_starts = AMsg.starts_with(u"N:");
        if (AMsg.starts_with(u"N的累加和为:"))
          trace->CountEnds(i);
        inner(std::move(AMsg));
        if (count_starts)
          trace->CountStarts(i, worker->Num);
      });
    }
  }
};

namespace {

using Clock = BenchClock;

constexpr int kRuns = 5;
constexpr int kLaunches = 15;  // of each start-up program, taking turns
constexpr int kRunTimeoutMs = 30000;
constexpr int kIdleStallMs = 2500;  // about as long as a run
constexpr int kLaunchTimeoutMs = 20000;
constexpr double kTermPause = 1.0;   // ms, the pause after every term
constexpr double kPassPause = 10.0;  // ms, the pause after every pass
constexpr double kIdealGoal = 1.05;
constexpr double kOverheadGoal = 1.01;
constexpr double kStallGoalMs = 2.0;
constexpr double kStartUpGoal = 1.10;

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

// Lets the event loop, and with it the calls onto the UI thread, run for `milliseconds`.
void ServeFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// How long the UI thread could not react, from a 1 ms timer on it.
struct Stall {
  double late = 0;  // ms, the largest gap between two ticks beyond the interval
  // ms, the largest processor time that the UI thread itself spent between two ticks. On a busy
  // machine `late` also counts the time the thread was ready but not scheduled; this does not.
  double busy = 0;
};

class StallMeter {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }

  void Start() {
    stall_ = {};
    last_tick_ = Clock::now();
    last_cpu_ = ThreadCpuMilliseconds();
    timer_.start();
  }

  Stall Stop() {
    timer_.stop();
    return stall_;
  }

 private:
  static double ThreadCpuMilliseconds() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
  }

  void Tick() {
    const auto now = Clock::now();
    const double cpu = ThreadCpuMilliseconds();
    stall_.late = std::max(stall_.late, Milliseconds(now - last_tick_) - 1.0);
    stall_.busy = std::max(stall_.busy, cpu - last_cpu_);
    last_tick_ = now;
    last_cpu_ = cpu;
  }

  QTimer timer_;
  Clock::time_point last_tick_;
  double last_cpu_ = 0;
  Stall stall_;
};

// Notes when the button is enabled again, on the UI thread, and ends the wait for it.
class ReEnableWatch : public QObject {
 public:
  ReEnableWatch(QPushButton* button, QEventLoop& loop) : button_(button), loop_(loop) {
    button_->installEventFilter(this);
  }
  ~ReEnableWatch() override { button_->removeEventFilter(this); }

  std::optional<Clock::time_point> enabled;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && button_->isEnabled()) {
      enabled = Clock::now();
      loop_.quit();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPushButton* button_;
  QEventLoop& loop_;
};

struct RunResult {
  double makespan = 0;  // ms, from the button press to the re-enabled button
  Stall stall;          // of the UI thread meanwhile
  Stall idle_stall;     // the same with no run under way, just before it
  RunPauses pauses;
};

std::optional<RunResult> RunOnce(TFrmMain& window, RunTrace& trace, StallMeter& stalls) {
  // The timer's lateness on an idle window, for as long as a run takes: what the machine, not
  // the window, costs the UI thread.
  stalls.Start();
  ServeFor(kIdleStallMs);
  const Stall idle_stall = stalls.Stop();
  trace.Clear();
  QEventLoop loop;
  ReEnableWatch watch(ui::qt::Widget(*window.btnWork), loop);
  QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
  stalls.Start();
  const auto pressed = Clock::now();
  window.btnWork->Click();
  loop.exec();
  const Stall stall = stalls.Stop();
  if (!watch.enabled) {
    std::fprintf(stderr, "window_bench: the run did not end within %d ms\n", kRunTimeoutMs);
    return std::nullopt;
  }
  // The workers still armed ask once more, are refused and fall idle: those last pass pauses
  // belong to the run too.
  ServeFor(5 * static_cast<int>(kPassPause));
  RunResult result{Milliseconds(*watch.enabled - pressed), stall, idle_stall,
                   trace.Pauses(pressed)};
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
  const auto FrmMain = ui::TForm::CreateForm<TFrmMain>();
  TFrmMain& window = *FrmMain;
  window.Show();
  ServeFor(200);
  TFrmMainProbe::Watch(window, trace);
  WindowFigures figures{ReadNumbers(window), {}};
  StallMeter stalls;
  for (int run = 0; run < kRuns; ++run) {
    auto result = RunOnce(window, *trace, stalls);
    if (!result)
      return std::nullopt;
    figures.runs.push_back(std::move(*result));
  }
  return figures;
}

void PrintWindowFigures(const WindowFigures& figures) {
  // Where each worker is in its pause when the button is pressed is chance. The exact model
  // takes the mean over that chance (all first asks at 0 ms would make it a few ms shorter); the
  // model of a run takes the first asks as they fell, so that what is left is overhead.
  const double ideal = ExpectedGreedyMakespan(figures.numbers, WorkerCount, kTermPause, kPassPause);
  const double ideal_at_zero =
      GreedyMakespan(figures.numbers, std::vector<double>(WorkerCount, 0), kTermPause, kPassPause);
  std::vector<double> makespans, to_measured, stalls, busy, idle_stalls, term_pauses, pass_pauses;
  for (std::size_t run = 0; run < figures.runs.size(); ++run) {
    const RunResult& r = figures.runs[run];
    const double measured = GreedyMakespan(figures.numbers, r.pauses.first_asks,
                                           r.pauses.term_pause, r.pauses.pass_pause);
    std::printf(
        "run %zu: makespan %.1f ms; pauses %.4f ms / %.3f ms, ideal with them %.1f ms; "
        "longest UI stall %.2f ms, busy %.2f ms (idle window: %.2f ms, busy %.2f ms)\n",
        run + 1, r.makespan, r.pauses.term_pause, r.pauses.pass_pause, measured, r.stall.late,
        r.stall.busy, r.idle_stall.late, r.idle_stall.busy);
    makespans.push_back(r.makespan);
    to_measured.push_back(r.makespan / measured);
    stalls.push_back(r.stall.late);
    busy.push_back(r.stall.busy);
    idle_stalls.push_back(r.idle_stall.late);
    term_pauses.push_back(r.pauses.term_pause);
    pass_pauses.push_back(r.pauses.pass_pause);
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
      overhead, kOverheadGoal, Verdict(overhead <= kOverheadGoal), to_measured.size(),
      Median(term_pauses), Median(pass_pauses));
  const double stall = Median(stalls);
  std::printf(
      "longest UI-thread stall during a run = %.2f ms (goal <= %.1f ms: %s) [median of the runs' "
      "longest; worst %.2f ms; the same timer on the idle window before each run: median "
      "%.2f ms, worst %.2f ms; longest busy stretch of the UI thread between ticks: median "
      "%.2f ms, worst %.2f ms]\n",
      stall, kStallGoalMs, Verdict(stall <= kStallGoalMs),
      *std::max_element(stalls.begin(), stalls.end()), Median(idle_stalls),
      *std::max_element(idle_stalls.begin(), idle_stalls.end()), Median(busy),
      *std::max_element(busy.begin(), busy.end()));
}

struct StartUpSample {
  double from_launch = 0;  // ms, to the first painted frame
  double from_main = 0;    // ms, from main's entry to the first painted frame
  double peak_rss_kb = 0;
};

std::optional<StartUpSample> Launch(const QString& program) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const auto launched = Clock::now();
  process.start(program, {});
  if (!process.waitForFinished(kLaunchTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    std::fprintf(stderr, "window_bench: %s failed: %s\n", qPrintable(program),
                 qPrintable(process.errorString()));
    return std::nullopt;
  }
  const auto report = ParseStartUpReport(process.readAllStandardOutput().toStdString());
  if (!report) {
    std::fprintf(stderr, "window_bench: %s printed no report\n", qPrintable(program));
    return std::nullopt;
  }
  return StartUpSample{Milliseconds(report->first_frame - launched),
                       Milliseconds(report->first_frame - report->main_entry),
                       static_cast<double>(report->peak_rss_kb)};
}

struct StartUpFigures {
  std::vector<StartUpSample> ours;
  std::vector<StartUpSample> bare;
};

std::optional<StartUpFigures> MeasureStartUp() {
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/startup/");
  const QString ours = dir + QStringLiteral("frm_main_window");
  const QString bare = dir + QStringLiteral("bare_window");
  // One untimed launch of each first, so that neither pays alone for filling the file caches.
  if (!Launch(ours) || !Launch(bare))
    return std::nullopt;
  StartUpFigures figures;
  // Taking turns, so that machine noise hits both alike.
  for (int launch = 0; launch < kLaunches; ++launch) {
    const auto our_sample = Launch(ours);
    const auto bare_sample = Launch(bare);
    if (!our_sample || !bare_sample)
      return std::nullopt;
    figures.ours.push_back(*our_sample);
    figures.bare.push_back(*bare_sample);
  }
  return figures;
}

std::vector<double> Values(const std::vector<StartUpSample>& samples,
                           double StartUpSample::*field) {
  std::vector<double> values;
  for (const auto& sample : samples)
    values.push_back(sample.*field);
  return values;
}

double MedianOf(const std::vector<StartUpSample>& samples, double StartUpSample::*field) {
  return Median(Values(samples, field));
}

double FastestOf(const std::vector<StartUpSample>& samples, double StartUpSample::*field) {
  const auto values = Values(samples, field);
  return *std::min_element(values.begin(), values.end());
}

void PrintStartUpFigures(const StartUpFigures& figures) {
  const double ours = MedianOf(figures.ours, &StartUpSample::from_launch);
  const double bare = MedianOf(figures.bare, &StartUpSample::from_launch);
  std::printf(
      "start-up to first painted frame, ours / bare = %.3f (goal <= %.2f: %s) [median of %d "
      "launches each: ours %.1f ms, bare %.1f ms from launch (fastest %.1f, %.1f); %.1f ms, "
      "%.1f ms from main's entry]\n",
      ours / bare, kStartUpGoal, Verdict(ours / bare <= kStartUpGoal), kLaunches, ours, bare,
      FastestOf(figures.ours, &StartUpSample::from_launch),
      FastestOf(figures.bare, &StartUpSample::from_launch),
      MedianOf(figures.ours, &StartUpSample::from_main),
      MedianOf(figures.bare, &StartUpSample::from_main));
  const double our_rss = MedianOf(figures.ours, &StartUpSample::peak_rss_kb);
  const double bare_rss = MedianOf(figures.bare, &StartUpSample::peak_rss_kb);
  std::printf(
      "peak memory, ours / bare = %.3f (goal <= %.2f: %s) [median max RSS: ours %.0f kB, bare "
      "%.0f kB]\n",
      our_rss / bare_rss, kStartUpGoal, Verdict(our_rss / bare_rss <= kStartUpGoal), our_rss,
      bare_rss);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Inherited by the start-up programs, so that all three use the same platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::printf("window_bench on the %s platform\n", qPrintable(QApplication::platformName()));
  // Start-up first, while this process runs no workers that could disturb the launches.
  const auto startup = MeasureStartUp();
  const auto window = MeasureWindow();
  if (window)
    PrintWindowFigures(*window);
  if (startup)
    PrintStartUpFigures(*startup);
  return startup && window ? 0 : 1;
}
