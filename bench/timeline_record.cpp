// Records one run of the window on the real clock through the trace (runtime/trace.h), for the
// timeline in docs/: when each worker asked for a row, got it, counted, reported and paused, how
// long it waited for the grid lock, the progress lock and the UI thread, and what the UI thread ran
// meanwhile. Writes it as JSON to the file named by the first argument, which
// bench/timeline_svg.py draws; with --json FILE, also the trace as trace-event JSON for Perfetto.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <string>

#include "frm_main_probe.h"
#include "timeline_steps.h"
#include "trace_readers/frm_main_roles.h"
#include "trace_readers/greedy_ideal.h"
#include "trace_readers/json.h"
#include "trace_readers/pauses.h"
#include "uFrmMain.h"
#include "ui/toolkit.h"

namespace {

constexpr int kRunTimeoutMs = 30000;
constexpr double kTermPause = 1.0;   // ms
constexpr double kPassPause = 10.0;  // ms

// Notes in the trace when the window repaints: Qt paints a window's widgets when the window gets
// its update request.
class RecorderApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest)
      return QApplication::notify(receiver, event);
    rt::trace::Note(rt::trace::Kind::kEventBegins, {.label = "paint"});
    const bool handled = QApplication::notify(receiver, event);
    rt::trace::Note(rt::trace::Kind::kEventEnds, {.label = "paint"});
    return handled;
  }
};

void ServeFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

bool RunEnded(const TFrmMain& window) {
  if (!window.btnWork->Enabled())
    return false;
  for (int i = 0; i < WorkerCount; ++i) {
    if (TFrmMainProbe::Worker(window, i)->AllowedCount)
      return false;
  }
  return true;
}

// Presses the button and serves the event loop until the run is over: the button is enabled
// again and every worker has asked once more and been refused, its last step in the run.
bool RunOnce(TFrmMain& window) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (RunEnded(window))
      loop.quit();
  });
  QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
  window.btnWork->Click();
  poll.start(5);
  loop.exec();
  if (!RunEnded(window))
    return false;
  ServeFor(20);  // each worker leaves the grid lock it was refused under
  return true;
}

void WriteJson(std::FILE* out, const std::vector<int>& numbers, const rt::trace::RunPauses& pauses,
               const std::vector<TimelineStep>& events, std::int64_t pressed_ns) {
  std::fprintf(out, "{\n\"workers\": %d,\n\"numbers\": [", WorkerCount);
  for (std::size_t i = 0; i < numbers.size(); ++i)
    std::fprintf(out, "%s%d", i ? ", " : "", numbers[i]);
  // The greedy ideal with each worker's first ask as it fell, once with exact pauses and once
  // with the pauses as long as they were in this run.
  std::fprintf(out,
               "],\n\"platform\": \"%s\",\n\"term_pause_ms\": %.4f,\n\"pass_pause_ms\": %.3f,\n"
               "\"ideal_ms\": %.2f,\n\"ideal_measured_ms\": %.2f,\n\"events\": [\n",
               qPrintable(QApplication::platformName()), pauses.term_pause, pauses.pass_pause,
               GreedyMakespan(numbers, pauses.first_asks, kTermPause, kPassPause),
               GreedyMakespan(numbers, pauses.first_asks, pauses.term_pause, pauses.pass_pause));
  for (std::size_t i = 0; i < events.size(); ++i) {
    const TimelineStep& e = events[i];
    std::fprintf(out,
                 "{\"us\": %.1f, \"lane\": %d, \"step\": \"%s\", \"row\": %d, \"num\": %d, "
                 "\"caller\": %d}%s\n",
                 static_cast<double>(e.ns - pressed_ns) / 1000, e.lane, e.step, e.row, e.num,
                 e.caller, i + 1 < events.size() ? "," : "");
  }
  std::fprintf(out, "]\n}\n");
}

bool WriteFile(const char* path, const std::string& text) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) {
    std::perror(path);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool with_trace = argc == 4 && std::string(argv[2]) == "--json";
  if (argc != 2 && !with_trace) {
    std::fprintf(stderr, "usage: %s OUTPUT.json [--json TRACE.json]\n", argv[0]);
    return 2;
  }
  RecorderApplication application(argc, argv);
  ui::TUiCallPump pump;
  const auto FrmMain = ui::TForm::CreateForm<TFrmMain>();
  TFrmMain& window = *FrmMain;
  window.Show();
  ServeFor(500);  // shown and painted, every worker idling in its pass pause
  std::vector<int> numbers;
  for (int row = 1; row <= TaskCount; ++row)
    numbers.push_back(rt::StrToInt(window.sgNums->Cells(1, row)));
  rt::trace::Start();
  const std::int64_t pressed = rt::trace::Now();
  const bool ended = RunOnce(window);
  rt::trace::Stop();
  if (!ended) {
    std::fprintf(stderr, "timeline_record: the run did not end within %d ms\n", kRunTimeoutMs);
    return 1;
  }
  const rt::trace::Batch batch = rt::trace::Drain();
  rt::trace::TraceStretches run;
  run.Add(batch.steps);
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  WriteJson(out, numbers, rt::trace::PausesOf(run, batch.threads, FrmMainRoles, pressed),
            TimelineSteps(run, batch.threads, FrmMainRoles, WorkerCount, pressed), pressed);
  if (std::fclose(out) != 0)
    return 1;
  if (with_trace && !WriteFile(argv[3], rt::trace::TraceEventJson(batch.threads, run, pressed)))
    return 1;
  return 0;
}
