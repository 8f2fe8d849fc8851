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
#include <optional>
#include <string>
#include <vector>

#include "startup_report.h"
#include "stats.h"
#include "ui/qt/qt_controls.h"
#include "window_runs.h"

namespace {

using Clock = BenchClock;

constexpr int kRuns = 5;
constexpr int kLaunches = 15;                          // of each start-up program, taking turns
constexpr std::chrono::milliseconds kIdleStall{2500};  // about as long as a run
constexpr int kLaunchTimeoutMs = 20000;
constexpr double kStallGoalMs = 2.0;
constexpr double kStartUpGoal = 1.10;
constexpr double kOverheadGoal = 1.01;  // a run's makespan over its ideal with measured pauses

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Lets the event loop, and with it the calls onto the UI thread, run for `time`.
void ServeFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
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

// The UI thread's stalls during each run, and on the idle window just before it.
struct Stalls {
  std::vector<Stall> during_run;
  std::vector<Stall> idle;
};

// Qt's event loop for the runs, with the stall meter on it: the timer's lateness on an idle
// window, for as long as a run takes, is what the machine, not the window, costs the UI thread.
RunLoop MeteredLoop(StallMeter& meter, Stalls& stalls) {
  RunLoop loop;
  loop.serve_for = ServeFor;
  loop.before_run = [&meter, &stalls] {
    meter.Start();
    ServeFor(kIdleStall);
    stalls.idle.push_back(meter.Stop());
    meter.Start();
  };
  loop.until_enabled = [&meter, &stalls](TFrmMain& window, std::chrono::milliseconds timeout) {
    QEventLoop wait;
    ReEnableWatch watch(ui::qt::Widget(*window.btnWork), wait);
    QTimer::singleShot(timeout, &wait, &QEventLoop::quit);
    wait.exec();
    stalls.during_run.push_back(meter.Stop());
    return watch.enabled;
  };
  return loop;
}

void PrintStalls(const Stalls& stalls) {
  std::vector<double> late, busy, idle;
  for (const Stall& stall : stalls.during_run) {
    late.push_back(stall.late);
    busy.push_back(stall.busy);
  }
  for (const Stall& stall : stalls.idle)
    idle.push_back(stall.late);
  const double stall = Median(late);
  std::printf(
      "longest UI-thread stall during a run = %.2f ms (goal <= %.1f ms: %s) [median of the runs' "
      "longest; worst %.2f ms; the same timer on the idle window before each run: median "
      "%.2f ms, worst %.2f ms; longest busy stretch of the UI thread between ticks: median "
      "%.2f ms, worst %.2f ms]\n",
      stall, kStallGoalMs, Verdict(stall <= kStallGoalMs), Largest(late), Median(idle),
      Largest(idle), Median(busy), Largest(busy));
}

// The runs of the window, each line with the stalls of its run.
bool MeasureWindow() {
  StallMeter meter;
  Stalls stalls;
  const auto window = RunWindow(kRuns, MeteredLoop(meter, stalls));
  if (!window)
    return false;
  PrintMakespans(*window, kOverheadGoal, [&stalls](std::size_t run) {
    const Stall& r = stalls.during_run[run];
    const Stall& idle = stalls.idle[run];
    char line[160];
    std::snprintf(line, sizeof line,
                  "; longest UI stall %.2f ms, busy %.2f ms (idle window: %.2f ms, busy %.2f ms)",
                  r.late, r.busy, idle.late, idle.busy);
    return std::string(line);
  });
  PrintStalls(stalls);
  return true;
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
  const bool window = MeasureWindow();
  if (startup)
    PrintStartUpFigures(*startup);
  return startup && window ? 0 : 1;
}
