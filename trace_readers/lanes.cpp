/*
 * Keeps what a live view needs between two drawings of the trace. Batches go into the stretch
 * builder, and the pending calls are counted on the way; the Take methods then hand out what is
 * new since their last call, using indices into the growing lists of stretches and instants. Each
 * mark given gets a running number, kept per stretch so that links can name marks from earlier
 * batches. Links therefore have to be asked for after the closed marks.
 */
#include "lanes.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace rt::trace {
namespace {

using Shape = LaneMark::Shape;

}  // namespace

// A lock without a label counts as one that does not hand out rows, and so takes the progress
// lock's shapes.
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

// The thread list is replaced by each batch's, while the lanes add up: a thread keeps its lane
// even if a later list no longer names it.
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

// Returns false when the thread has no lane, so that the caller gives no number to a mark that was
// not added.
bool TraceLanes::AddMark(const Stretch& s, std::vector<LaneMark>& marks) const {
  const int lane = LaneOf(s.thread);
  if (lane < 0)
    return false;
  LaneMark mark{lane, ShapeOf(s), s.begin_ns, s.end_ns, s.row, s.number};
  // The view knows threads by lane, so the id of the thread waited for is turned into one; it is
  // -1 if that thread has no lane.
  if (s.what == Stretch::What::kWaitsFor)
    mark.number = LaneOf(s.id);
  marks.push_back(mark);
  return true;
}

// The mark of closed stretch `i`, numbered as it will be given: after the marks given before.
void TraceLanes::AddClosedMark(std::size_t i, std::vector<LaneMark>& marks) {
  // Taken before the mark is added: with 5 marks given earlier and 2 in this batch, the next is
  // number 7.
  const auto number = given_ + static_cast<std::int64_t>(marks.size());
  if (AddMark(stretches_.Stretches()[i], marks))
    number_of_[i] = number;
}

std::vector<LaneMark> TraceLanes::TakeClosed(bool all) {
  std::vector<LaneMark> marks;
  const auto& stretches = stretches_.Stretches();
  // Growing keeps the numbers already set; new entries start at -1, which stands for a stretch
  // without a mark.
  number_of_.resize(stretches.size(), -1);
  // A nonzero id on a closed summation shows that its row is still awaited.
  const auto unresolved = [&](std::size_t i) {
    return !all && stretches[i].what == Stretch::What::kSums && stretches[i].id != 0;
  };
  // Summations held back earlier come first, in their old order, and leave the list once they are
  // given, so none is given twice.
  std::erase_if(held_, [&](std::size_t i) {
    if (unresolved(i))
      return false;
    AddClosedMark(i, marks);
    return true;
  });
  for (; stretches_taken_ < stretches.size(); ++stretches_taken_) {
    if (unresolved(stretches_taken_))
      held_.push_back(stretches_taken_);
    else
      AddClosedMark(stretches_taken_, marks);
  }
  const auto& instants = stretches_.Instants();
  for (; instants_taken_ < instants.size(); ++instants_taken_) {
    const Step& step = instants[instants_taken_];
    const Shape shape = step.kind == Kind::kQueues       ? Shape::kQueues
                        : step.kind == Kind::kTerminates ? Shape::kTerminates
                                                         : Shape::kThreadEnds;
    // A request to stop is drawn on the lane of the thread it is aimed at, not of the one that
    // made it.
    const int lane = LaneOf(shape == Shape::kTerminates ? step.id : step.thread);
    if (lane >= 0)
      marks.push_back({lane, shape, step.ns, step.ns});
  }
  // Instants count too, although no link names them, since the numbers follow the places in the
  // returned list.
  given_ += static_cast<std::int64_t>(marks.size());
  return marks;
}

// A closed wait's link is known once it closes: what released it had closed before it.
std::vector<LaneLink> TraceLanes::TakeLinks() {
  std::vector<LaneLink> links;
  // Covers the waits between the previous mark and the present one: from 4 to 9 it gives the links
  // of stretches 4 to 8. Waits are not held back as summations are, so those with a lane have
  // their numbers by now.
  const std::size_t from = std::exchange(links_taken_, stretches_taken_);
  for (const WaitLink& link : WaitLinks(stretches_.Stretches())) {
    if (link.wait < from || link.wait >= links_taken_)
      continue;
    const std::int64_t wait = number_of_[link.wait];
    const std::int64_t release = link.release < links_taken_ ? number_of_[link.release] : -1;
    if (wait >= 0 && release >= 0)
      links.push_back({link.what, wait, release});
  }
  return links;
}

std::vector<LaneLink> TraceLanes::OpenLinks(std::int64_t now_ns) const {
  const auto open = stretches_.Open(now_ns);
  std::vector<std::int64_t> number_of(open.size(), 0);  // -1 - the place among Open's marks
  std::int64_t place = 0;
  // Places must count just as Open fills its list: open stretches on lane 2, on no lane and on
  // lane 0 become -1, 0 and -2. Here 0 means that there is no mark.
  for (std::size_t i = 0; i < open.size(); ++i)
    number_of[i] = LaneOf(open[i].thread) < 0 ? 0 : -1 - place++;
  std::vector<LaneLink> links;
  for (const WaitLink& link : OpenWaitLinks(stretches_.Stretches(), open)) {
    const std::int64_t wait = number_of[link.wait];
    const std::int64_t release = link.what == WaitLink::For::kQueued ? 0
                                 : link.release_open                 ? number_of[link.release]
                                 : link.release < number_of_.size()  ? number_of_[link.release]
                                                                     : -1;
    // The sign tells which list an end is in: an open mark is below zero, a closed one is zero or
    // above. A link whose release has no mark is dropped.
    const bool release_given =
        link.what == WaitLink::For::kQueued || (link.release_open ? release < 0 : release >= 0);
    if (wait < 0 && release_given)
      links.push_back({link.what, wait, release});
  }
  return links;
}

// Open marks leave `given_` alone, so this can be asked at each drawing without shifting the
// closed marks' numbers.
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
  // A point is added only when the count changes: calls made at 10 and 12 and a run begun at 15
  // give counts 1, 2 and 1.
  pending_points_.push_back({step.ns, pending_});
}

std::vector<PendingPoint> TraceLanes::TakePending() {
  // The points are handed over but `pending_` stays, so the curve goes on from the same height.
  return std::exchange(pending_points_, {});
}

}  // namespace rt::trace
