// What a live view of the threads draws from a trace drained bit by bit: each stretch on its
// thread's lane in the shape of what it is, a summation with its row, the teardown's steps, and
// the curve of the calls waiting for the UI thread.
#include "trace_readers/lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "scripted_trace.h"

namespace {

using rt::trace::Kind;
using rt::trace::LaneMark;
using Shape = LaneMark::Shape;
constexpr std::int64_t kMs = 1'000'000;

std::vector<LaneMark> Having(const std::vector<LaneMark>& marks, Shape shape) {
  std::vector<LaneMark> having;
  std::copy_if(marks.begin(), marks.end(), std::back_inserter(having),
               [&](const LaneMark& mark) { return mark.shape == shape; });
  return having;
}

TEST(TraceLanes, eachStretchOnItsThreadsLaneInItsShape) {
  ScriptedTrace script(1);
  script.Task(1, 7,
              2);  // the rows lock from 0 to 1, sums from 1 to 3, the results lock from 3 to 4
  script.Step(ScriptedTrace::Worker(2), Kind::kPauseBegins, {.number = 10});  // the helper
  script.Step(ScriptedTrace::kUi, Kind::kTerminates, {.id = ScriptedTrace::Worker(1)});
  script.Step(ScriptedTrace::kUi, Kind::kWaitForBegins, {.id = ScriptedTrace::Worker(1)});
  script.Step(ScriptedTrace::Worker(1), Kind::kThreadEnds);
  script.Step(ScriptedTrace::kUi, Kind::kWaitForEnds, {.id = ScriptedTrace::Worker(1)});
  rt::trace::TraceLanes lanes(ScriptedTrace::kRoles);
  lanes.Add(script.Take());
  const auto marks = lanes.TakeClosed();

  for (const auto& mark : marks)
    EXPECT_TRUE(mark.lane == 0 || mark.lane == 1) << "a mark of the helper, which has no lane";
  const auto sums = Having(marks, Shape::kSums);
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_EQ(sums[0].lane, 1);
  EXPECT_EQ(sums[0].begin_ns, 1 * kMs);
  EXPECT_EQ(sums[0].end_ns, 3 * kMs);
  EXPECT_EQ(sums[0].row, 7);
  EXPECT_EQ(sums[0].number, 2);
  // Each lock in shapes of its own, on the worker's lane; the calls' runs on the UI thread's.
  for (const Shape worker_shape :
       {Shape::kWaitsForGridLock, Shape::kHoldsGridLock, Shape::kWaitsForProgressLock,
        Shape::kHoldsProgressLock, Shape::kQueues, Shape::kTerminates, Shape::kThreadEnds}) {
    const auto found = Having(marks, worker_shape);
    ASSERT_EQ(found.size(), 1u) << static_cast<int>(worker_shape);
    EXPECT_EQ(found[0].lane, 1) << static_cast<int>(worker_shape);
  }
  EXPECT_EQ(Having(marks, Shape::kWaitsForUi).size(), 2u);
  const auto runs = Having(marks, Shape::kRunsSynchronize);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].lane, 0);
  const auto wait_for = Having(marks, Shape::kWaitsFor);
  ASSERT_EQ(wait_for.size(), 1u);
  EXPECT_EQ(wait_for[0].number, 1) << "the lane of the thread waited for";
  EXPECT_TRUE(lanes.TakeClosed().empty()) << "marks taken twice";
}

// The UI thread's read of the row may come a batch later than the summation it starts: the UI
// thread was held up while it wrote it, and its later steps come later too.
TEST(TraceLanes, aSummationWaitsForItsRowUnlessAllIsAskedFor) {
  for (const bool read_comes : {true, false}) {
    ScriptedTrace script(1);
    script.Task(1, 4, 3);
    auto batch = script.Take();
    const auto read = std::find_if(batch.steps.begin(), batch.steps.end(),
                                   [](const auto& step) { return step.kind == Kind::kCellRead; });
    rt::trace::Batch later{batch.threads, {}};
    for (auto step = read; step != batch.steps.end(); ++step) {
      if (step->thread == ScriptedTrace::kUi)
        later.steps.push_back(*step);
    }
    batch.steps.erase(
        std::remove_if(read, batch.steps.end(),
                       [](const auto& step) { return step.thread == ScriptedTrace::kUi; }),
        batch.steps.end());
    rt::trace::TraceLanes lanes(ScriptedTrace::kRoles);
    lanes.Add(batch);
    EXPECT_TRUE(Having(lanes.TakeClosed(), Shape::kSums).empty()) << "a summation without its row";
    std::vector<LaneMark> sums;
    if (read_comes) {
      lanes.Add(later);
      sums = Having(lanes.TakeClosed(), Shape::kSums);
    } else {
      sums = Having(lanes.TakeClosed(true), Shape::kSums);
    }
    ASSERT_EQ(sums.size(), 1u) << read_comes;
    EXPECT_EQ(sums[0].row, read_comes ? 4 : 0);
    EXPECT_TRUE(Having(lanes.TakeClosed(true), Shape::kSums).empty()) << "the summation came twice";
  }
}

TEST(TraceLanes, openStretchesEndNowAndTheCallsWaitingForTheUiThreadAreCounted) {
  ScriptedTrace script(1);
  script.Task(1, 2, 5);  // sums from 1 to 6 ms
  auto batch = script.Take();
  std::erase_if(batch.steps, [](const auto& step) { return step.ns > 3 * kMs; });
  rt::trace::TraceLanes lanes(ScriptedTrace::kRoles);
  lanes.Add(batch);
  const auto open = Having(lanes.Open(3 * kMs + 500), Shape::kSums);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].row, 2);
  EXPECT_EQ(open[0].end_ns, 3 * kMs + 500);

  ScriptedTrace whole(1);
  whole.Task(1, 2, 5);
  lanes = rt::trace::TraceLanes(ScriptedTrace::kRoles);
  lanes.Add(whole.Take());
  std::vector<std::int32_t> counts;
  for (const auto& point : lanes.TakePending())
    counts.push_back(point.count);
  // The hand-out's call, the result's call, then the message, which nothing has run yet.
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 0, 1, 0, 1}));
  EXPECT_TRUE(lanes.TakePending().empty());
}

// The marks as the page keeps them: every closed mark in the order given, and the open ones of
// the last batch; each link's ends looked up as the page looks them up.
struct PageMarks {
  std::vector<LaneMark> closed;
  std::vector<LaneMark> open;
  struct Link {
    rt::trace::WaitLink::For what;
    LaneMark wait;
    std::optional<LaneMark> release;
  };
  std::vector<Link> links;

  void Take(rt::trace::TraceLanes& lanes, std::int64_t now_ns) {
    const auto added = lanes.TakeClosed();
    closed.insert(closed.end(), added.begin(), added.end());
    open = lanes.Open(now_ns);
    auto taken = lanes.TakeLinks();
    const auto open_links = lanes.OpenLinks(now_ns);
    taken.insert(taken.end(), open_links.begin(), open_links.end());
    links.clear();
    for (const rt::trace::LaneLink& link : taken) {
      Link found{link.what, At(link.wait), std::nullopt};
      if (link.what != rt::trace::WaitLink::For::kQueued)
        found.release = At(link.release);
      links.push_back(found);
    }
  }
  LaneMark At(std::int64_t number) const {
    return number >= 0 ? closed.at(static_cast<std::size_t>(number))
                       : open.at(static_cast<std::size_t>(-1 - number));
  }
};

// The page finds each link's marks by their numbers, also a holder's mark that came in an earlier
// batch than the wait that it released, and the open marks by their places.
TEST(TraceLanes, linksNameTheirMarksByNumberAcrossBatchesAndOpenOnesByPlace) {
  using For = rt::trace::WaitLink::For;
  const auto lock = [](ScriptedTrace& script, std::int64_t ms, int worker, Kind kind) {
    script.At(ms);
    script.Step(ScriptedTrace::Worker(worker), kind, {.id = 1, .label = "rows lock"});
  };
  ScriptedTrace script(2);
  lock(script, 0, 1, Kind::kLockWaits);
  lock(script, 0, 1, Kind::kLockHeld);
  lock(script, 1, 2, Kind::kLockWaits);
  rt::trace::TraceLanes lanes(ScriptedTrace::kRoles);
  PageMarks page;
  lanes.Add(script.Take());
  page.Take(lanes, 2 * kMs);
  // Worker 2 waits for worker 1's hold, both open.
  ASSERT_EQ(page.links.size(), 1u);
  EXPECT_EQ(page.links[0].what, For::kLock);
  EXPECT_EQ(page.links[0].wait.shape, Shape::kWaitsForGridLock);
  EXPECT_EQ(page.links[0].wait.lane, 2);
  EXPECT_EQ(page.links[0].release->shape, Shape::kHoldsGridLock);
  EXPECT_EQ(page.links[0].release->lane, 1);
  EXPECT_EQ(page.links[0].release->end_ns, 2 * kMs) << "an open hold, closed at now";

  // Worker 1's hold closes in this batch; worker 2's wait only in the next, which also brings a
  // Synchronize wait of worker 2 and its run, then one that is yet to run.
  lock(script, 3, 1, Kind::kLockReleased);
  lanes.Add(script.Take());
  page.Take(lanes, 3 * kMs);
  EXPECT_TRUE(page.links.empty()) << "worker 2 is let in, and waits behind nothing open";
  lock(script, 4, 2, Kind::kLockHeld);
  script.Task(2, 5, 1);
  const auto synchronize = ScriptedTrace::Worker(2);
  script.Step(synchronize, Kind::kSyncWaits, {.id = 99});
  lanes.Add(script.Take());
  page.Take(lanes, script.Ns());
  ASSERT_GE(page.links.size(), 3u);
  EXPECT_EQ(page.links[0].what, For::kLock);
  EXPECT_EQ(page.links[0].wait.begin_ns, 1 * kMs);
  EXPECT_EQ(page.links[0].wait.end_ns, 4 * kMs);
  EXPECT_EQ(page.links[0].release->shape, Shape::kHoldsGridLock);
  EXPECT_EQ(page.links[0].release->lane, 1);
  EXPECT_EQ(page.links[0].release->end_ns, 3 * kMs) << "the hold given a batch before";
  EXPECT_EQ(page.links[1].what, For::kUiThread);
  EXPECT_EQ(page.links[1].wait.shape, Shape::kWaitsForUi);
  EXPECT_EQ(page.links[1].release->shape, Shape::kRunsSynchronize);
  EXPECT_EQ(page.links[1].release->lane, 0);
  EXPECT_EQ(page.links[1].release->begin_ns, page.links[1].wait.begin_ns);
  const auto& queued = page.links.back();
  EXPECT_EQ(queued.what, For::kQueued);
  EXPECT_EQ(queued.wait.shape, Shape::kWaitsForUi);
  EXPECT_EQ(queued.wait.end_ns, script.Ns()) << "an open wait";
  EXPECT_FALSE(queued.release);
}

}  // namespace
