// One cycle of the close stress, as a process of its own so that its exit code can be checked: the
// program starts as its toolkit's entry (ui/qt/program_start.cpp, ui/win32/app/entry.cpp) and
// AppMain (src/app.cpp) start it, runs until the chosen moment, where its message loop ends as
// closing the window ends it, and tears down as at the end of both. Then the cycle checks that
// every worker was stopped and freed, that no call onto the UI thread ran once the window was gone,
// and that nothing was reported. Exit code 0 if the cycle passed; the sanitizers add their own
// findings to it.
//
//   close_cycle <moment> <seed>
//   moment: before-start, during-run, after-last-result or during-second-run
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "frm_main_probe.h"
#include "runtime/error_report.h"
#include "ui/test_driver.h"
#include "ui/toolkit.h"
#include "window_watch.h"

namespace {

enum class Moment { kBeforeStart, kDuringRun, kAfterLastResult, kDuringSecondRun };

// How long the cycle waits for a moment to come: a run on the fast clock takes well under a second.
constexpr std::chrono::seconds kMomentLimit{30};

const std::map<std::string, Moment> kMoments = {
    {"before-start", Moment::kBeforeStart},
    {"during-run", Moment::kDuringRun},
    {"after-last-result", Moment::kAfterLastResult},
    {"during-second-run", Moment::kDuringSecondRun},
};

struct Cycle {
  Moment moment;
  unsigned seed;
};

std::optional<Cycle> ParseCycle(int argc, char* argv[]) {
  if (argc != 3 || !kMoments.contains(argv[1]))
    return std::nullopt;
  return Cycle{kMoments.at(argv[1]), static_cast<unsigned>(std::stoul(argv[2]))};
}

// Plays the user: presses the start button as the moment needs, runs the message loop until the
// moment has come, and returns there, as the loop returns when the window is closed. The seed picks
// how long after the start the window is closed before any run, and after how many results it is
// closed during one. False if the moment never came.
bool PlayUntilTheMoment(TFrmMain& window, Cycle cycle) {
  std::mt19937 random(cycle.seed);
  const auto delay = std::chrono::milliseconds(std::uniform_int_distribution(0, 20)(random));
  const int results = std::uniform_int_distribution(0, TaskCount - 1)(random);
  const auto pump_until = [](const std::function<bool()>& done) {
    return toolkit_driver::PumpUntil(done, kMomentLimit);
  };
  const auto enough_results = [&window, results] {
    return TFrmMainProbe::FininshedCount(window) >= results;
  };
  // The button is enabled again inside the call that shows the 20th result, and the driver's
  // loop looks at its condition at least once a millisecond.
  const auto run_ended = [&window] { return window.btnWork->Enabled(); };
  switch (cycle.moment) {
    case Moment::kBeforeStart:
      toolkit_driver::PumpFor(delay);
      return true;
    case Moment::kDuringRun:
      window.btnWork->Click();
      return pump_until(enough_results);
    case Moment::kAfterLastResult:
      window.btnWork->Click();
      return pump_until(run_ended);
    case Moment::kDuringSecondRun:
      window.btnWork->Click();
      if (!pump_until(run_ended))
        return false;
      window.btnWork->Click();
      return pump_until(enough_results);
  }
  return false;
}

// A bystander that keeps making calls onto the UI thread all along, as a worker posts its
// messages, so that its calls stand in the one list among the window's own. Each notes whether
// the window still existed when it ran: once the window is gone, none may run.
class Tripwires {
 public:
  Tripwires() : thread_([this] { Post(); }) {}
  ~Tripwires() { Stop(); }

  // UI thread, as soon as the window has been destroyed.
  void WindowGone() { window_gone_ = true; }
  void Stop() {
    stop_ = true;
    if (thread_.joinable())
      thread_.join();
  }
  int RanAfterTheWindow() const { return ran_after_window_; }

 private:
  void Post() {
    while (!stop_) {
      rt::TThread::Queue(nullptr, [this] { ran_after_window_ += window_gone_ ? 1 : 0; });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::atomic<bool> stop_{false};
  // The calls run on the UI thread, so these two are the UI thread's alone.
  bool window_gone_ = false;
  int ran_after_window_ = 0;
  std::thread thread_;
};

// What must hold once the window is gone; prints each failure.
bool CheckTeardown(const WindowWatch& watch, const Tripwires& tripwires, int reports) {
  bool passed = true;
  const auto fail = [&passed](const char* what) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    passed = false;
  };
  if (watch.Freed().size() != WorkerCount)
    fail("not every worker was freed");
  const auto stopped = watch.Stopped();
  const std::set<int> stopped_workers(stopped.begin(), stopped.end());
  std::size_t shown = 0;
  for (const auto& run : watch.Runs())
    shown += run.shown.size();
  const auto hand_outs = watch.HandOuts();
  if (shown != hand_outs.size())
    fail("a task that was handed out was not finished and shown");
  for (const auto& hand_out : hand_outs) {
    if (!stopped_workers.contains(hand_out.worker))
      fail("a worker that took a row did not end through its loop");
  }
  if (tripwires.RanAfterTheWindow() != 0)
    fail("a call onto the UI thread ran after the window was gone");
  if (reports != 0)
    fail("a failure was reported");
  return passed;
}

}  // namespace

int main(int argc, char* argv[]) {
  const auto cycle = ParseCycle(argc, argv);
  if (!cycle) {
    std::fprintf(stderr, "usage: close_cycle <moment> <seed>\n");
    return 2;
  }
  const toolkit_driver::TTestApplication application(argc, argv);
  // The program would show a box here, which nobody would close: a report fails the cycle.
  int reports = 0;
  rt::SetErrorReport([&reports](const std::string& message) {
    ++reports;
    std::fprintf(stderr, "reported: %s\n", message.c_str());
  });
  Tripwires tripwires;
  auto pump = std::make_unique<ui::TUiCallPump>();
  auto window = ui::TForm::CreateForm<TFrmMain>();
  WindowWatch watch(*window);
  window->Show();
  const bool came = PlayUntilTheMoment(*window, *cycle);
  // The end of AppMain and of the entry: the window goes, and with it every worker; then the pump.
  window.reset();
  tripwires.WindowGone();
  tripwires.Stop();
  pump.reset();
  // Whatever was still pending when the window went must never run: give it every chance to.
  toolkit_driver::PumpFor(std::chrono::milliseconds(10));
  rt::UiCalls::Instance().RunPending();
  if (!came)
    std::fprintf(stderr, "FAIL: the moment to close never came\n");
  return CheckTeardown(watch, tripwires, reports) && came ? 0 : 1;
}
