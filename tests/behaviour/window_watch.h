#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/conversions.h"
#include "uFrmMain.h"

// Records what one window's workers and controls go through, for the test's main thread to check.
//
// On the workers' side it takes over each worker's OnCountAction: the window's own handler runs
// first, then the watch notes what the worker was left with. On the UI side it looks at the
// controls each time a call onto the UI thread has run: a Sum cell newly written is a result
// shown, noted with what the label and the memo show at that moment, and the button's state is
// noted when it changes. It keeps looking while the window's OnDestroy runs, which serves the
// workers' last calls, and stops when OnDestroy returns. Only one watch may exist at a time, and
// it must outlive its window.
class WindowWatch {
 public:
  // A row handed out: the worker and what the hand-out left in its Row and Num.
  struct HandOut {
    int worker;
    std::int32_t row;
    std::int32_t num;
  };
  // A worker freed by the window: how many workers the window still held at that moment, how
  // many of those had already been asked to stop, and whether the window was still on screen.
  struct Freeing {
    int worker;
    int still_held;
    int held_and_terminated;
    bool window_visible;
  };
  // A result as the UI thread showed it: the Sum cell written, the progress text beside it, and
  // how many lines of the memo carried this sum's message at that moment.
  struct Shown {
    int row;
    rt::String sum;
    rt::String progress;
    int sum_lines_in_memo;
  };
  // A start command and what the UI thread showed from then on, up to the next one.
  struct Run {
    std::size_t first_hand_out;  // index into HandOuts()
    std::vector<Shown> shown;
    std::vector<std::string> button;  // each change of the button's state: "enabled after 20"
  };

  // Whether the watch paces the hand-out. Every worker takes part in a run on the real clock,
  // whose 1 ms pauses give each one time to ask before the rows run out. On the fast clock a run
  // ends in a fraction of a second, and a worker that the system happens to start late may find
  // every row gone. kEveryWorkerTakesPart gives the workers that time on any clock: from a start
  // command on, a worker that has taken a row asks for its next one only once every worker has
  // taken one, or has stopped. The hand-out itself is the window's, unchanged.
  enum class Pacing { kAsScheduled, kEveryWorkerTakesPart };

  // Rebinds the OnCountAction of every worker the window holds, which must still be unarmed, and
  // the window's OnDestroy.
  explicit WindowWatch(TFrmMain& window, Pacing pacing = Pacing::kAsScheduled);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // UI thread: what follows belongs to a new run. Call it just before the start command, and
  // Look just after it.
  void StartRun();
  // UI thread: looks at the controls, as it does after every call onto the UI thread.
  void Look();

  // Thread-safe.
  std::vector<HandOut> HandOuts() const;
  std::vector<int> Stopped() const;  // the workers that fired caStop, in that order
  std::vector<Freeing> Freed() const;

  // UI thread.
  const std::vector<Run>& Runs() const { return runs_; }
  std::vector<HandOut> HandOutsOfRun(std::size_t run) const;

 private:
  // Lives in a worker's handler, so it is destroyed when the window frees that worker.
  struct FreeingMark {
    // A constructor of its own: the browser build's compiler cannot make an aggregate from
    // make_shared's arguments.
    FreeingMark(WindowWatch* watch, int worker) : watch(watch), worker(worker) {}
    FreeingMark(const FreeingMark&) = delete;
    FreeingMark& operator=(const FreeingMark&) = delete;
    WindowWatch* watch;
    int worker;
    ~FreeingMark() { watch->OnFreed(worker); }
  };

  static void OnCallRan();
  void OnCountAction(int worker, TCountThread* Sender, TCountAction ACountAction);
  void OnFreed(int worker);
  // A worker's thread, before it asks: waits as the pacing says.
  void WaitForTurnToAsk(int worker);
  // With mutex_ held.
  bool TookARowThisRun(int worker) const;
  bool EveryWorkerTookPart() const;
  bool Gone(int worker) const;  // stopped or freed
  Run& CurrentRun();

  TFrmMain& window_;
  const Pacing pacing_;
  std::array<bool, WorkerCount> held_{};  // the workers the window held when the watch began
  bool window_gone_ = false;              // UI thread: OnDestroy has returned
  std::vector<rt::String> sums_;          // UI thread: the Sum column as last seen
  bool button_enabled_ = true;            // UI thread: as last seen
  mutable std::mutex mutex_;
  std::vector<HandOut> hand_outs_;      // guarded by mutex_
  std::vector<int> stopped_;            // guarded by mutex_
  std::vector<Freeing> freed_;          // guarded by mutex_
  std::size_t run_first_hand_out_ = 0;  // guarded by mutex_: the current run's first hand-out
  std::condition_variable took_part_;   // a row was taken, a worker stopped or a run began
  std::vector<Run> runs_;               // UI thread only
};
