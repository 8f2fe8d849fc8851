#include "window_watch.h"

#include <algorithm>
#include <memory>

#include "frm_main_probe.h"
#include "runtime/ui_calls_for_tests.h"

namespace {

WindowWatch* the_watch = nullptr;  // UI thread: the one the trace hook reaches

}  // namespace

WindowWatch::WindowWatch(TFrmMain& window, Pacing pacing) : window_(window), pacing_(pacing) {
  for (int i = 0; i < WorkerCount; ++i) {
    TCountThread* worker = TFrmMainProbe::Worker(window, i);
    if (!worker)
      continue;  // never created
    held_[i] = true;
    // The handler holds the only reference to the mark, so the mark goes with the worker.
    auto mark = std::make_shared<FreeingMark>(this, i);
    worker->SetOnCountAction(
        [this, i, mark = std::move(mark)](TCountThread* Sender, TCountAction ACountAction) {
          OnCountAction(i, Sender, ACountAction);
        });
  }
  window.OnDestroy = [this, form_destroy = window.OnDestroy] {
    struct Gone {
      WindowWatch* watch;
      ~Gone() { watch->window_gone_ = true; }
    } gone{this};
    form_destroy();
  };
  sums_.resize(TaskCount);
  for (int row = 1; row <= TaskCount; ++row)
    sums_[row - 1] = window.sgNums->Cells(2, row);
  button_enabled_ = window.btnWork->Enabled();
  the_watch = this;
  rt::for_tests::UiCallsSeam::SetRunHook(&WindowWatch::OnCallRan);
}

WindowWatch::~WindowWatch() {
  rt::for_tests::UiCallsSeam::SetRunHook(nullptr);
  the_watch = nullptr;
}

void WindowWatch::StartRun() {
  {
    std::lock_guard lock(mutex_);
    runs_.push_back({hand_outs_.size(), {}, {}});
    run_first_hand_out_ = hand_outs_.size();
  }
  took_part_.notify_all();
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

// The UI thread, right after a call has run; no other call runs meanwhile.
void WindowWatch::OnCallRan() {
  if (the_watch)
    the_watch->Look();
}

// The worker's thread. The watch's lock is never held while the window's handler runs: that
// handler waits for the UI thread, which takes this lock to read what was recorded.
void WindowWatch::OnCountAction(int worker, TCountThread* Sender, TCountAction ACountAction) {
  if (ACountAction == caNeedANum)
    WaitForTurnToAsk(worker);
  TFrmMainProbe::DoOnCountAction(window_, Sender, ACountAction);
  {
    std::lock_guard lock(mutex_);
    if (ACountAction == caNeedANum && Sender->Num > 0)
      hand_outs_.push_back({worker, Sender->Row, Sender->Num});
    else if (ACountAction == caStop)
      stopped_.push_back(worker);
  }
  took_part_.notify_all();
}

// No lock of the window's is held here: the worker has not asked yet. The wait cannot outlast the
// others' first rows, as a waiting worker holds one row at most and the table has more than
// WorkerCount; a worker that stops without one, because the window closes, ends the wait too.
void WindowWatch::WaitForTurnToAsk(int worker) {
  if (pacing_ != Pacing::kEveryWorkerTakesPart)
    return;
  std::unique_lock lock(mutex_);
  took_part_.wait(lock,
                  [this, worker] { return !TookARowThisRun(worker) || EveryWorkerTookPart(); });
}

bool WindowWatch::TookARowThisRun(int worker) const {
  return std::any_of(hand_outs_.begin() + run_first_hand_out_, hand_outs_.end(),
                     [worker](const HandOut& hand_out) { return hand_out.worker == worker; });
}

bool WindowWatch::EveryWorkerTookPart() const {
  for (int i = 0; i < WorkerCount; ++i) {
    if (held_[i] && !Gone(i) && !TookARowThisRun(i))
      return false;
  }
  return true;
}

bool WindowWatch::Gone(int worker) const {
  return std::find(stopped_.begin(), stopped_.end(), worker) != stopped_.end() ||
         std::any_of(freed_.begin(), freed_.end(),
                     [worker](const Freeing& freeing) { return freeing.worker == worker; });
}

// The UI thread, right after a call has run: a Sum cell that now holds a new text was written by
// that call, the progress closure, which showed the progress just before.
void WindowWatch::Look() {
  if (window_gone_)
    return;
  for (int row = 1; row <= TaskCount; ++row) {
    rt::String sum = window_.sgNums->Cells(2, row);
    if (sum == sums_[row - 1])
      continue;
    sums_[row - 1] = sum;
    if (sum.empty())
      continue;  // the start command emptied the column
    const auto memo = window_.memMsg->Lines();
    const rt::String sum_line = u"N的累加和为:" + sum;
    CurrentRun().shown.push_back(
        {row, sum, window_.lblProcess->Caption(),
         static_cast<int>(std::count(memo.begin(), memo.end(), sum_line))});
  }
  if (window_.btnWork->Enabled() != button_enabled_) {
    button_enabled_ = !button_enabled_;
    Run& run = CurrentRun();
    run.button.push_back((button_enabled_ ? "enabled after " : "disabled after ") +
                         std::to_string(run.shown.size()));
  }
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
  {
    std::lock_guard lock(mutex_);
    freed_.push_back(freeing);
  }
  took_part_.notify_all();
}

// What the UI thread shows without a start command is recorded as a run of its own, so that a
// check of the runs sees it.
WindowWatch::Run& WindowWatch::CurrentRun() {
  if (runs_.empty())
    runs_.push_back({0, {}, {}});
  return runs_.back();
}
