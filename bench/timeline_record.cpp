// Records one run of the window on the real clock, for the timeline in docs/: when each worker
// asked for a row, got it, counted, reported and paused, how long it waited for the grid lock, the
// progress lock and the UI thread, and what the UI thread ran meanwhile. Writes it as JSON to the
// file named by the first argument; bench/timeline_svg.py draws it.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "greedy_ideal.h"
#include "run_trace.h"
#include "timeline_log.h"
#include "uFrmMain.h"
#include "ui/toolkit.h"

// The recorder's view into the window (it is the window's friend).
struct TFrmMainProbe {
  // Wraps every worker's handlers so that both logs note each step on the worker's own thread.
  // Call it while no worker is armed, as window_bench does.
  static void Watch(TFrmMain& window, const std::shared_ptr<RunTrace>& trace,
                    const std::shared_ptr<TimelineLog>& log) {
    for (int i = 0; i < WorkerCount; ++i) {
      TCountThread* worker = window.FCountThreadArr[i].get();
      worker->SetOnCountAction([trace, log, i, inner = worker->OnCountAction()](
                                   TCountThread* Sender, TCountAction ACountAction) {
        if (ACountAction == caNeedANum) {
          trace->Asked(i);
          log->Note(i, "ask");
        } else if (ACountAction == caCountResult) {
          log->Note(i, "result", Sender->Row, Sender->Num);
        }
        inner(Sender, ACountAction);
        if (ACountAction == caNeedANum) {
          const bool handed = Sender->Num > 0;
          log->Note(i, handed ? "handed" : "refused", handed ? Sender->Row : 0, Sender->Num);
        } else if (ACountAction == caCountResult) {
          trace->Reported(i);
          log->Note(i, "reported", Sender->Row, Sender->Num);
        }
      });
      worker->SetOnMsg([trace, log, i, worker, inner = worker->OnMsg()](rt::String AMsg) {
        // "N:" comes right before the summation and the sum text right after it.
        const bool count_starts = AMsg.starts_with(u"N:");
        if (AMsg.starts_with(u"N的累加和为:")) {
          trace->CountEnds(i);
          log->Note(i, "count_end", worker->Row, worker->Num);
        }
        inner(std::move(AMsg));
        if (count_starts) {
          trace->CountStarts(i, worker->Num);
          log->Note(i, "count_start", worker->Row, worker->Num);
        }
      });
    }
  }
};

namespace {

constexpr int kRunTimeoutMs = 30000;
constexpr double kTermPause = 1.0;   // ms
constexpr double kPassPause = 10.0;  // ms

// Notes on the UI thread when the window repaints: Qt paints a window's widgets when the window
// gets its update request.
class RecorderApplication : public QApplication {
 public:
  using QApplication::QApplication;
  std::shared_ptr<TimelineLog> log;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!log || event->type() != QEvent::UpdateRequest)
      return QApplication::notify(receiver, event);
    log->NoteUi("paint_start");
    const bool handled = QApplication::notify(receiver, event);
    log->NoteUi("paint_end");
    return handled;
  }
};

void ServeFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Presses the button and serves the event loop until the run is over: the button is enabled
// again and every worker has asked once more and been refused, its last step in the run.
bool RunOnce(TFrmMain& window, const TimelineLog& log) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (window.btnWork->Enabled() && log.Count("refused") == WorkerCount)
      loop.quit();
  });
  QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
  window.btnWork->Click();
  poll.start(5);
  loop.exec();
  return window.btnWork->Enabled() && log.Count("refused") == WorkerCount;
}

double Microseconds(BenchClock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

void WriteJson(std::FILE* out, const std::vector<int>& numbers, const RunPauses& pauses,
               const std::vector<TimelineEvent>& events, BenchClock::time_point pressed) {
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
    const TimelineEvent& e = events[i];
    std::fprintf(out,
                 "{\"us\": %.1f, \"lane\": %d, \"step\": \"%s\", \"row\": %d, \"num\": %d, "
                 "\"caller\": %d}%s\n",
                 Microseconds(e.at - pressed), e.lane, e.step, e.row, e.num, e.caller,
                 i + 1 < events.size() ? "," : "");
  }
  std::fprintf(out, "]\n}\n");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.json\n", argv[0]);
    return 2;
  }
  RecorderApplication application(argc, argv);
  ui::TUiCallPump pump;
  // Both outlive the window, whose workers hold them until they are freed.
  auto trace = std::make_shared<RunTrace>(WorkerCount);
  auto log = std::make_shared<TimelineLog>(WorkerCount);
  const auto FrmMain = ui::TForm::CreateForm<TFrmMain>();
  TFrmMain& window = *FrmMain;
  window.Show();
  ServeFor(500);  // shown and painted, every worker idling in its pass pause
  std::vector<int> numbers;
  for (int row = 1; row <= TaskCount; ++row)
    numbers.push_back(rt::StrToInt(window.sgNums->Cells(1, row)));
  TFrmMainProbe::Watch(window, trace, log);
  log->Attach();
  application.log = log;
  const auto pressed = BenchClock::now();
  const bool ended = RunOnce(window, *log);
  application.log = nullptr;
  log->Detach();
  if (!ended) {
    std::fprintf(stderr, "timeline_record: the run did not end within %d ms\n", kRunTimeoutMs);
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  WriteJson(out, numbers, trace->Pauses(pressed), log->Events(), pressed);
  return std::fclose(out) == 0 ? 0 : 1;
}
