/*
 * Turns the stretches of a traced run into a flat list of timed steps. Threads are first mapped to
 * lanes; then one pass over the stretches picks the steps by kind and, for locks, by matching the
 * label against the roles. A hold of the hand-out lock also needs a search through the same
 * thread's other stretches, to tell a hand-out from a refusal and to find its row and number. A
 * final sort puts the steps in order of time.
 */
#include "timeline_steps.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

namespace {

using rt::trace::Stretch;
using W = Stretch::What;

// Compares the text, not the pointers; a null label matches no name.
bool Named(const char* label, std::string_view name) {
  return label && name == label;
}

// Worker numbers count from 1 and lanes from 0: with 4 workers, worker 1 gets lane 0, worker 4
// lane 3 and the UI thread lane 4.
class Lanes {
 public:
  Lanes(const std::vector<rt::trace::ThreadInfo>& threads, const rt::trace::Roles& roles,
        int workers)
      : ui_(workers) {
    for (const auto& info : threads) {
      if (info.name == rt::trace::kUiThreadName)
        lanes_[info.id] = workers;
      else if (const int k = rt::trace::WorkerNumber(roles, info.name); k > 0)
        lanes_[info.id] = k - 1;
    }
  }
  // -1 for a thread that has no lane.
  int Of(std::uint32_t thread) const {
    const auto lane = lanes_.find(thread);
    return lane == lanes_.end() ? -1 : lane->second;
  }
  bool IsWorker(int lane) const { return lane >= 0 && lane < ui_; }

 private:
  const int ui_;
  std::map<std::uint32_t, int> lanes_;
};

// The first summation of `thread` that begins after `ns`: the task its hand-out gave it.
const Stretch* NextSummation(const std::vector<Stretch>& stretches, std::uint32_t thread,
                             std::int64_t ns) {
  // Keeps the earliest match so far, so the result does not depend on the order of the stretches;
  // null if the thread sums nothing from then on.
  const Stretch* next = nullptr;
  for (const Stretch& s : stretches) {
    if (s.what == W::kSums && s.thread == thread && s.begin_ns >= ns &&
        (!next || s.begin_ns < next->begin_ns))
      next = &s;
  }
  return next;
}

// A worker asks for a row as it begins to wait for the lock that hands out the rows, and reports a
// result as it begins to wait for the lock that posts the results: each of its two events takes its
// lock first thing.
const char* AskOrResult(const Stretch& wait, const rt::trace::Roles& roles) {
  if (Named(wait.label, roles.hand_out_lock))
    return "ask";
  if (Named(wait.label, roles.result_lock))
    return "result";
  return nullptr;
}

bool HasCallInside(const std::vector<Stretch>& stretches, const Stretch& hold) {
  return std::any_of(stretches.begin(), stretches.end(), [&hold](const Stretch& s) {
    return s.what == W::kWaitsForUi && s.thread == hold.thread && s.begin_ns >= hold.begin_ns &&
           s.end_ns <= hold.end_ns;
  });
}

}  // namespace

std::vector<TimelineStep> TimelineSteps(const rt::trace::TraceStretches& run,
                                        const std::vector<rt::trace::ThreadInfo>& threads,
                                        const rt::trace::Roles& roles, int workers,
                                        std::int64_t start_ns) {
  const Lanes lanes(threads, roles, workers);
  const auto& stretches = run.Stretches();
  std::vector<TimelineStep> steps;
  for (const Stretch& s : stretches) {
    const int lane = lanes.Of(s.thread);
    // Goes by the beginning, so a stretch already under way at the start is dropped whole and
    // leaves no end without its start.
    if (s.begin_ns < start_ns || lane < 0)
      continue;
    if (s.what == W::kWaitsForLock && lanes.IsWorker(lane)) {
      if (const char* step = AskOrResult(s, roles))
        steps.push_back({s.begin_ns, lane, step});
    } else if (s.what == W::kWaitsForUi) {
      steps.push_back({s.begin_ns, lane, "sync_pushed"});
      steps.push_back({s.end_ns, lane, "sync_resumed"});
    } else if (s.what == W::kHoldsLock && Named(s.label, roles.hand_out_lock)) {
      // A hold from 100 to 180 with a call wait from 120 to 170 inside, then a summation begun at
      // 185, gives "handed" at 180 with that summation's row and number.
      const Stretch* task =
          HasCallInside(stretches, s) ? NextSummation(stretches, s.thread, s.end_ns) : nullptr;
      steps.push_back(task ? TimelineStep{s.end_ns, lane, "handed", task->row, task->number}
                           : TimelineStep{s.end_ns, lane, "refused"});
    } else if (s.what == W::kHoldsLock && Named(s.label, roles.result_lock)) {
      steps.push_back({s.end_ns, lane, "reported"});
    } else if (s.what == W::kSums) {
      steps.push_back({s.begin_ns, lane, "count_start", s.row, s.number});
      steps.push_back({s.end_ns, lane, "count_end", s.row, s.number});
    } else if (s.what == W::kRunsCall) {
      const int caller =
          Named(s.label, rt::trace::kSynchronizeLabel) ? lanes.Of(rt::trace::CallerOf(s.id)) : -1;
      steps.push_back({s.begin_ns, lane, "run_start", 0, 0, caller});
      steps.push_back({s.end_ns, lane, "run_end", 0, 0, caller});
    } else if (s.what == W::kRunsEvent && Named(s.label, "paint")) {
      steps.push_back({s.begin_ns, lane, "paint_start"});
      steps.push_back({s.end_ns, lane, "paint_end"});
    }
  }
  // Begin and end are pushed together, so overlapping stretches leave the times out of order.
  // Being stable, the sort keeps the start of a zero-length stretch before its end.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const TimelineStep& a, const TimelineStep& b) { return a.ns < b.ns; });
  return steps;
}
