#include "timeline_log.h"

#include <algorithm>
#include <atomic>

namespace {

// The hook is a plain function, so it finds its log here.
std::atomic<TimelineLog*> attached{nullptr};

// The worker whose handlers run on this thread; -1 on any other thread.
thread_local int this_worker = -1;

}  // namespace

void TimelineLog::Note(int worker, const char* step, int row, int num) {
  const auto now = BenchClock::now();
  this_worker = worker;
  std::lock_guard lock(mutex_);
  events_.push_back({now, worker, step, row, num});
}

void TimelineLog::NoteUi(const char* step) {
  const auto now = BenchClock::now();
  std::lock_guard lock(mutex_);
  events_.push_back({now, ui_lane_, step});
}

void TimelineLog::Attach() {
  attached = this;
  rt::UiCalls::Instance().SetTraceHook(&TimelineLog::Hook);
}

void TimelineLog::Detach() {
  rt::UiCalls::Instance().SetTraceHook(nullptr);
  attached = nullptr;
}

std::vector<TimelineEvent> TimelineLog::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

int TimelineLog::Count(std::string_view step) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [step](const TimelineEvent& e) { return e.step == step; }));
}

void TimelineLog::Hook(rt::UiCalls::TraceStep step, const void* call) {
  if (TimelineLog* log = attached.load())
    log->OnCallStep(step, call);
}

void TimelineLog::OnCallStep(rt::UiCalls::TraceStep step, const void* call) {
  using Step = rt::UiCalls::TraceStep;
  const auto now = BenchClock::now();
  std::lock_guard lock(mutex_);
  switch (step) {
    case Step::kPushed:
      // Queued texts keep no worker waiting; only their runs on the UI thread are drawn.
      if (call && this_worker >= 0) {
        waiting_for_[call] = this_worker;
        events_.push_back({now, this_worker, "sync_pushed"});
      }
      break;
    case Step::kResumed:
      if (this_worker >= 0)
        events_.push_back({now, this_worker, "sync_resumed"});
      break;
    case Step::kRunStarts:
    case Step::kRunEnds: {
      // A call's address is unique only while it is under way, so the entry goes at its end.
      const auto waiting = call ? waiting_for_.find(call) : waiting_for_.end();
      const int caller = waiting != waiting_for_.end() ? waiting->second : -1;
      if (step == Step::kRunEnds && waiting != waiting_for_.end())
        waiting_for_.erase(waiting);
      events_.push_back(
          {now, ui_lane_, step == Step::kRunStarts ? "run_start" : "run_end", 0, 0, caller});
      break;
    }
  }
}
