#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "roles.h"
#include "runtime/trace.h"
#include "stretches.h"
#include "waits.h"

namespace rt::trace {

// A stretch or a step as a live view of the threads draws it: on its thread's lane, in the shape
// of what it is. Lane 0 is the UI thread, lane k worker k. The grid lock is the lock that hands out
// the rows (Roles::hand_out_lock).
struct LaneMark {
  enum class Shape : std::uint8_t {
    kPauses,
    kWaitsForGridLock,
    kHoldsGridLock,
    kSums,                  // row, number: the task, 0 while its hand-out's read has not come
    kWaitsForProgressLock,  // or any lock other than the grid's
    kHoldsProgressLock,
    kWaitsForUi,
    kRunsSynchronize,
    kRunsQueued,
    kIdles,
    kRunsEvent,
    kWaitsFor,    // the UI thread, at teardown; number: the lane of the thread waited for
    kQueues,      // an instant: a message handed to the UI thread
    kTerminates,  // an instant on the lane of the thread asked to stop
    kThreadEnds,  // an instant
  };
  int lane;
  Shape shape;
  std::int64_t begin_ns;
  std::int64_t end_ns;  // = begin_ns for an instant
  std::int32_t row = 0;
  std::int32_t number = 0;
};

// A point of the curve of the calls onto the UI thread that wait to run: from `ns` on, `count`.
struct PendingPoint {
  std::int64_t ns;
  std::int32_t count;
};

// A wait joined to what it waits for, or waited for (WaitLink), by the marks of its two ends as a
// live view has them: a closed mark by its number, which counts from 0 every mark that TakeClosed
// has given, in their order; an open one by -1 - its place among the marks that Open gives at the
// same time. The view finds a holder's mark given in an earlier batch by its number.
struct LaneLink {
  WaitLink::For what;
  std::int64_t wait;
  std::int64_t release;  // 0 for kQueued: no mark
};

// Turns the trace's batches, as they are drained, into what a live view draws: the marks closed
// since it last took them, the stretches still open, and the pending calls' curve. Threads that
// are neither the UI thread nor a worker have no lane: their steps are left out.
class TraceLanes {
 public:
  explicit TraceLanes(const Roles& roles) : roles_(roles) {}

  void Add(const Batch& batch);

  // The marks that closed since the last call. A summation whose row is not known yet is held
  // back until it is, unless `all`: then everything closed so far comes.
  std::vector<LaneMark> TakeClosed(bool all = false);
  // The stretches still open, as if they closed at `now_ns`.
  std::vector<LaneMark> Open(std::int64_t now_ns) const;
  // The links of the waits that TakeClosed has given since the last call: after TakeClosed.
  std::vector<LaneLink> TakeLinks();
  // The links of the open waits, by the marks of Open(now_ns): after TakeClosed.
  std::vector<LaneLink> OpenLinks(std::int64_t now_ns) const;
  // The points of the pending calls' curve added since the last call.
  std::vector<PendingPoint> TakePending();

  const TraceStretches& Stretches() const { return stretches_; }
  const std::vector<ThreadInfo>& Threads() const { return threads_; }

 private:
  int LaneOf(std::uint64_t thread) const;
  LaneMark::Shape ShapeOf(const Stretch& s) const;
  bool AddMark(const Stretch& s, std::vector<LaneMark>& marks) const;
  void AddClosedMark(std::size_t i, std::vector<LaneMark>& marks);
  void CountPending(const Step& step);

  Roles roles_;
  TraceStretches stretches_;
  std::vector<ThreadInfo> threads_;
  std::map<std::uint64_t, int> lanes_;  // thread id -> lane
  std::size_t stretches_taken_ = 0;
  std::size_t instants_taken_ = 0;
  std::vector<std::size_t> held_;        // summations closed without their row, by index
  std::int64_t given_ = 0;               // the marks that TakeClosed has given
  std::vector<std::int64_t> number_of_;  // each closed stretch's mark's number, or -1
  std::size_t links_taken_ = 0;          // the closed stretches whose links TakeLinks has given
  std::int32_t pending_ = 0;
  std::vector<PendingPoint> pending_points_;
};

}  // namespace rt::trace
