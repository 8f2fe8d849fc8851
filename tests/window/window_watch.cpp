#include "window_watch.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "frm_main_probe.h"
#include "ui/qt/qt_controls.h"

WindowWatch::WindowWatch(TFrmMain& window) : window_(window) {
  for (int i = 0; i < WorkerCount; ++i) {
    TCountThread* worker = TFrmMainProbe::Worker(window, i);
    if (!worker)
      continue;  // never created
    // The handler holds the only reference to the mark, so the mark goes with the worker.
    auto mark = std::make_shared<FreeingMark>(this, i);
    worker->SetOnCountAction(
        [this, i, mark = std::move(mark)](TCountThread* Sender, TCountAction ACountAction) {
          OnCountAction(i, Sender, ACountAction);
        });
  }
  connect(ui::qt::Widget(*window.sgNums), &QTableWidget::itemChanged, this,
          &WindowWatch::OnCellChanged);
  ui::qt::Widget(*window.btnWork)->installEventFilter(this);
}

void WindowWatch::StartRun() {
  std::lock_guard lock(mutex_);
  runs_.push_back({hand_outs_.size(), {}, {}});
}

std::vector<WindowWatch::HandOut> WindowWatch::HandOuts() const {
  std::lock_guard lock(mutex_);
  return hand_outs_;
}

std::vector<int> WindowWatch::Stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

std::vector<WindowWatch::Freeing> WindowWatch::Freed() const {
  std::lock_guard lock(mutex_);
  return freed_;
}

std::vector<WindowWatch::HandOut> WindowWatch::HandOutsOfRun(std::size_t run) const {
  std::lock_guard lock(mutex_);
  const std::size_t end =
      run + 1 < runs_.size() ? runs_[run + 1].first_hand_out : hand_outs_.size();
  return {hand_outs_.begin() + runs_[run].first_hand_out, hand_outs_.begin() + end};
}

// The worker's thread. The watch's lock is never held while the window's handler runs: that
// handler waits for the UI thread, which takes this lock to read what was recorded.
void WindowWatch::OnCountAction(int worker, TCountThread* Sender, TCountAction ACountAction) {
  TFrmMainProbe::DoOnCountAction(window_, Sender, ACountAction);
  std::lock_guard lock(mutex_);
  if (ACountAction == caNeedANum && Sender->Num > 0)
    hand_outs_.push_back({worker, Sender->Row, Sender->Num});
  else if (ACountAction == caStop)
    stopped_.push_back(worker);
}

// The UI thread, inside the call that writes the cell.
void WindowWatch::OnCellChanged(const QTableWidgetItem* cell) {
  if (cell->column() != 2 || cell->row() == 0 || cell->text().isEmpty())
    return;  // not a result: the table being filled or the Sum column being emptied
  const QString sum_line = QStringLiteral("N的累加和为:") + cell->text();
  const auto memo = ui::qt::Widget(*window_.memMsg)->toPlainText().split(u'\n');
  CurrentRun().shown.push_back({cell->row(), cell->text(),
                                ui::qt::Widget(*window_.lblProcess)->text(),
                                static_cast<int>(memo.count(sum_line))});
}

// Also sees the button's last events while the window is destroyed, when only its widget is
// left: hence no use of window_ here.
bool WindowWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    Run& run = CurrentRun();
    run.button << QStringLiteral("%1 after %2 results")
                      .arg(static_cast<QWidget*>(watched)->isEnabled() ? "enabled" : "disabled")
                      .arg(run.shown.size());
  }
  return false;
}

// The UI thread, while the window frees one of its workers.
void WindowWatch::OnFreed(int worker) {
  Freeing freeing{worker, 0, 0, window_.Visible()};
  for (int i = 0; i < WorkerCount; ++i) {
    if (const TCountThread* held = TFrmMainProbe::Worker(window_, i)) {
      ++freeing.still_held;
      freeing.held_and_terminated += held->Terminated() ? 1 : 0;
    }
  }
  std::lock_guard lock(mutex_);
  freed_.push_back(freeing);
}

// What the UI thread shows without a start command is recorded as a run of its own, so that a
// check of the runs sees it.
WindowWatch::Run& WindowWatch::CurrentRun() {
  if (runs_.empty())
    runs_.push_back({0, {}, {}});
  return runs_.back();
}
