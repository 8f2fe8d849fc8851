#include "lanes.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace rt::trace {
namespace {

using Shape = LaneMark::Shape;

}  // namespace

Shape TraceLanes::ShapeOf(const Stretch& s) const {
  using W = Stretch::What;
  const bool hand_out = s.label && s.label == roles_.hand_out_lock;
  switch (s.what) {
    case W::kWaitsForLock:
      return hand_out ? Shape::kWaitsForGridLock : Shape::kWaitsForProgressLock;
    case W::kHoldsLock:
      return hand_out ? Shape::kHoldsGridLock : Shape::kHoldsProgressLock;
    case W::kWaitsForUi:
      return Shape::kWaitsForUi;
    case W::kRunsCall:
      return s.label && std::string_view(s.label) == "Queue" ? Shape::kRunsQueued
                                                             : Shape::kRunsSynchronize;
    case W::kSums:
      return Shape::kSums;
    case W::kPauses:
      return Shape::kPauses;
    case W::kRunsEvent:
      return Shape::kRunsEvent;
    case W::kIdles:
      return Shape::kIdles;
    case W::kWaitsFor:
      return Shape::kWaitsFor;
  }
  return Shape::kPauses;
}

void TraceLanes::Add(const Batch& batch) {
  threads_ = batch.threads;
  for (const ThreadInfo& info : threads_) {
    if (const int lane = LaneOfName(roles_, info.name); lane >= 0)
      lanes_[info.id] = lane;
  }
  stretches_.Add(batch.steps);
  for (const Step& step : batch.steps)
    CountPending(step);
}

int TraceLanes::LaneOf(std::uint64_t thread) const {
  const auto found = lanes_.find(thread);
  return found == lanes_.end() ? -1 : found->second;
}

void TraceLanes::AddMark(const Stretch& s, std::vector<LaneMark>& marks) const {
  const int lane = LaneOf(s.thread);
  if (lane < 0)
    return;
  LaneMark mark{lane, ShapeOf(s), s.begin_ns, s.end_ns, s.row, s.number};
  if (s.what == Stretch::What::kWaitsFor)
    mark.number = LaneOf(s.id);
  marks.push_back(mark);
}

std::vector<LaneMark> TraceLanes::TakeClosed(bool all) {
  std::vector<LaneMark> marks;
  const auto& stretches = stretches_.Stretches();
  const auto unresolved = [&](std::size_t i) {
    return !all && stretches[i].what == Stretch::What::kSums && stretches[i].id != 0;
  };
  std::erase_if(held_, [&](std::size_t i) {
    if (unresolved(i))
      return false;
    AddMark(stretches[i], marks);
    return true;
  });
  for (; stretches_taken_ < stretches.size(); ++stretches_taken_) {
    if (unresolved(stretches_taken_))
      held_.push_back(stretches_taken_);
    else
      AddMark(stretches[stretches_taken_], marks);
  }
  const auto& instants = stretches_.Instants();
  for (; instants_taken_ < instants.size(); ++instants_taken_) {
    const Step& step = instants[instants_taken_];
    const Shape shape = step.kind == Kind::kQueues       ? Shape::kQueues
                        : step.kind == Kind::kTerminates ? Shape::kTerminates
                                                         : Shape::kThreadEnds;
    const int lane = LaneOf(shape == Shape::kTerminates ? step.id : step.thread);
    if (lane >= 0)
      marks.push_back({lane, shape, step.ns, step.ns});
  }
  return marks;
}

std::vector<LaneMark> TraceLanes::Open(std::int64_t now_ns) const {
  std::vector<LaneMark> marks;
  for (const Stretch& s : stretches_.Open(now_ns))
    AddMark(s, marks);
  return marks;
}

// A call waits from the moment it is made until the UI thread begins to run it. A run of a call
// made before anyone listened finds no count to take from.
void TraceLanes::CountPending(const Step& step) {
  if (step.kind == Kind::kQueues || step.kind == Kind::kSyncWaits)
    ++pending_;
  else if (step.kind == Kind::kCallBegins && pending_ > 0)
    --pending_;
  else
    return;
  pending_points_.push_back({step.ns, pending_});
}

std::vector<PendingPoint> TraceLanes::TakePending() {
  return std::exchange(pending_points_, {});
}

}  // namespace rt::trace
