#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "uFrmMain.h"

class QTableWidgetItem;

// Records what one window's workers and controls go through, for the test's main thread to check.
//
// On the workers' side it takes over each worker's OnCountAction: the window's own handler runs
// first, then the watch notes what the worker was left with. On the UI side it sees each Sum cell
// being written, with what the label and the memo show at that moment, and each change of the
// button's state. It must outlive the window.
class WindowWatch : public QObject {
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
    QString sum;
    QString progress;
    int sum_lines_in_memo;
  };
  // A start command and what the UI thread showed from then on, up to the next one.
  struct Run {
    std::size_t first_hand_out;  // index into HandOuts()
    std::vector<Shown> shown;
    QStringList button;  // each change of the button's state: "enabled after 20 results"
  };

  // Rebinds the OnCountAction of every worker the window holds; they must still be unarmed.
  explicit WindowWatch(TFrmMain& window);

  // UI thread, just before the start command: what follows belongs to a new run.
  void StartRun();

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
    WindowWatch* watch;
    int worker;
    ~FreeingMark() { watch->OnFreed(worker); }
  };

  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnCountAction(int worker, TCountThread* Sender, TCountAction ACountAction);
  void OnCellChanged(const QTableWidgetItem* cell);
  void OnFreed(int worker);
  Run& CurrentRun();

  TFrmMain& window_;
  mutable std::mutex mutex_;
  std::vector<HandOut> hand_outs_;  // guarded by mutex_
  std::vector<int> stopped_;        // guarded by mutex_
  std::vector<Freeing> freed_;      // guarded by mutex_
  std::vector<Run> runs_;           // UI thread only
};
