// Rings of waits read from traces written by hand: the two that the program's rules keep it from,
// the moments that look like one and are not, and how long a ring must stand to count.
#include "trace_readers/ring.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "scripted_trace.h"

namespace {

using rt::trace::Kind;
using rt::trace::Ring;
using rt::trace::RingEdge;
using For = RingEdge::For;
using Rule = Ring::Rule;
constexpr std::int64_t kMs = 1'000'000;

constexpr std::uint32_t kUi = ScriptedTrace::kUi;
constexpr std::uint32_t kW1 = ScriptedTrace::Worker(1);
constexpr std::uint32_t kW2 = ScriptedTrace::Worker(2);
constexpr std::uint32_t kW3 = ScriptedTrace::Worker(3);
constexpr std::uint64_t kRows = 1;
constexpr std::uint64_t kResults = 2;
const char* const kRowsLock = ScriptedTrace::kRoles.hand_out_lock.data();
const char* const kResultsLock = ScriptedTrace::kRoles.result_lock.data();

constexpr std::uint64_t CallOf(std::uint32_t thread, std::uint32_t n) {
  return (std::uint64_t{thread} << 32) | n;
}

// An edge as who waits for what from when, who holds it, and whether the holder's stretch has
// begun (a hold, the UI thread's run of the call).
struct Seen {
  For what;
  std::uint32_t waiter;
  std::int64_t wait_begin_ms;
  std::uint32_t holder;
  bool held;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  static constexpr const char* kWhat[] = {"lock", "call", "thread end"};
  *out << s.waiter << " from " << s.wait_begin_ms << " waits for " << kWhat[int(s.what)] << " of "
       << s.holder << (s.held ? " (held)" : "");
}

std::vector<Seen> SeenOf(const Ring& ring) {
  std::vector<Seen> seen;
  for (const RingEdge& e : ring.edges)
    seen.push_back(
        {e.what, e.waiter, e.wait_begin_ns / kMs, e.holder, e.hold_begin_ns.has_value()});
  return seen;
}

// A worker that holds `lock` from `ms` on and waits in Synchronize for its call number `n`, which
// it makes 1 ms later.
void HoldsAndCalls(ScriptedTrace& s, std::uint32_t worker, std::uint64_t lock, const char* name,
                   std::int64_t ms, std::uint32_t n) {
  s.At(ms);
  s.Step(worker, Kind::kLockWaits, {.id = lock, .label = name});
  s.Step(worker, Kind::kLockHeld, {.id = lock, .label = name});
  s.At(ms + 1);
  s.Step(worker, Kind::kSyncWaits, {.id = CallOf(worker, n)});
}

void Runs(ScriptedTrace& s, std::int64_t ms, std::uint64_t call, const char* label) {
  s.At(ms);
  s.Step(kUi, Kind::kCallBegins, {.id = call, .label = label});
}

void WaitsForLock(ScriptedTrace& s, std::uint32_t thread, std::uint64_t lock, const char* name,
                  std::int64_t ms) {
  s.At(ms);
  s.Step(thread, Kind::kLockWaits, {.id = lock, .label = name});
}

void WaitFor(ScriptedTrace& s, std::uint32_t thread, std::int64_t ms) {
  s.At(ms);
  s.Step(kUi, Kind::kWaitForBegins, {.id = thread});
}

struct Case {
  const char* name;
  std::function<void(ScriptedTrace&)> script;
  std::vector<Seen> ring;  // none: no ring
  Rule rule = Rule::kNone;
};

const Case kCases[] = {
    {"uiInAWorkersCallWaitsForTheGridLockThatWorkerHolds",
     [](ScriptedTrace& s) {
       HoldsAndCalls(s, kW2, kRows, kRowsLock, 10, 1);
       Runs(s, 12, CallOf(kW2, 1), rt::trace::kSynchronizeLabel);
       WaitsForLock(s, kUi, kRows, kRowsLock, 13);
     },
     {{For::kLock, kUi, 13, kW2, true}, {For::kCall, kW2, 11, kUi, true}},
     Rule::kUiTakesNoLock},
    {"uiInAQueuedCallWaitsForTheGridLockOfAWorkerWhoseCallWaits",
     [](ScriptedTrace& s) {
       HoldsAndCalls(s, kW2, kRows, kRowsLock, 10, 1);
       Runs(s, 12, CallOf(kW1, 1), rt::trace::kQueueLabel);
       WaitsForLock(s, kUi, kRows, kRowsLock, 13);
       WaitsForLock(s, kW3, kRows, kRowsLock, 14);  // not in the ring: it only waits too
     },
     {{For::kLock, kUi, 13, kW2, true}, {For::kCall, kW2, 11, kUi, false}},
     Rule::kUiTakesNoLock},
    {"waitForThatOnlyWaitsForAWorkerInSynchronize",
     [](ScriptedTrace& s) {
       s.At(20);
       s.Step(kW1, Kind::kSyncWaits, {.id = CallOf(kW1, 1)});
       WaitFor(s, kW1, 21);
     },
     {{For::kThreadEnd, kUi, 21, kW1, false}, {For::kCall, kW1, 20, kUi, false}},
     Rule::kWaitForServes},
    {"waitForThatOnlyWaitsForAWorkerBehindTheProgressLock",
     [](ScriptedTrace& s) {
       HoldsAndCalls(s, kW3, kResults, kResultsLock, 30, 1);
       WaitsForLock(s, kW1, kResults, kResultsLock, 32);
       WaitFor(s, kW1, 33);
     },
     {{For::kThreadEnd, kUi, 33, kW1, false},
      {For::kLock, kW1, 32, kW3, true},
      {For::kCall, kW3, 31, kUi, false}},
     Rule::kWaitForServes},
    {"waitForThatServesWhileACallWaits",
     [](ScriptedTrace& s) {
       s.At(20);
       s.Step(kW1, Kind::kSyncWaits, {.id = CallOf(kW1, 1)});
       WaitFor(s, kW1, 21);
       s.Step(kUi, Kind::kIdleBegins);
     },
     {}},
    {"waitForThatRunsTheCallThatItsWorkerWaitsFor",
     [](ScriptedTrace& s) {
       s.At(20);
       s.Step(kW1, Kind::kSyncWaits, {.id = CallOf(kW1, 1)});
       WaitFor(s, kW1, 21);
       Runs(s, 22, CallOf(kW1, 1), rt::trace::kSynchronizeLabel);
     },
     {}},
    {"lockWaitWhoseHolderSums",
     [](ScriptedTrace& s) {
       s.At(40);
       s.Step(kW2, Kind::kLockWaits, {.id = kRows, .label = kRowsLock});
       s.Step(kW2, Kind::kLockHeld, {.id = kRows, .label = kRowsLock});
       s.Step(kW2, Kind::kPauseBegins, {.number = 1});
       WaitsForLock(s, kW1, kRows, kRowsLock, 41);
       WaitFor(s, kW1, 42);
     },
     {}},
    {"synchronizeCallEndedWhoseReleaseHasNotCome",
     [](ScriptedTrace& s) {
       s.At(50);
       s.Step(kW1, Kind::kSyncWaits, {.id = CallOf(kW1, 1)});
       Runs(s, 51, CallOf(kW1, 1), rt::trace::kSynchronizeLabel);
       s.At(52);
       s.Step(kUi, Kind::kCallEnds, {.id = CallOf(kW1, 1)});
       WaitFor(s, kW1, 53);
     },
     {}},
    {"lockWaitAfterItsHoldEnded",
     [](ScriptedTrace& s) {
       HoldsAndCalls(s, kW2, kRows, kRowsLock, 10, 1);
       s.At(12);
       s.Step(kW2, Kind::kLockReleased, {.id = kRows, .label = kRowsLock});
       WaitsForLock(s, kUi, kRows, kRowsLock, 13);
     },
     {}},
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class FindRing : public testing::TestWithParam<Case> {};

TEST_P(FindRing, FromTheStretchesOpenAtTheEnd) {
  ScriptedTrace script(3);
  GetParam().script(script);
  const auto batch = script.Take();
  rt::trace::TraceStretches trace;
  trace.Add(batch.steps);
  const auto ring =
      rt::trace::FindRing(trace, batch.threads, ScriptedTrace::kRoles, script.Ns() + 100 * kMs);
  if (GetParam().ring.empty()) {
    EXPECT_FALSE(ring) << ring->sentence;
    return;
  }
  ASSERT_TRUE(ring);
  EXPECT_EQ(SeenOf(*ring), GetParam().ring);
  EXPECT_EQ(ring->rule, GetParam().rule);
}

INSTANTIATE_TEST_SUITE_P(Traces, FindRing, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::optional<Ring> RingOf(const Case& c) {
  ScriptedTrace script(3);
  c.script(script);
  const auto batch = script.Take();
  rt::trace::TraceStretches trace;
  trace.Add(batch.steps);
  return rt::trace::FindRing(trace, batch.threads, ScriptedTrace::kRoles, script.Ns());
}

// The sentence names the rule, the threads and the lock, so that a learner who hears it alone
// knows what happened.
TEST(RingSentence, NamesTheRuleTheThreadsAndTheLock) {
  EXPECT_EQ(RingOf(kCases[0])->sentence,
            "The UI thread must never take either lock, yet it waits for the rows lock, which "
            "summer 2 holds, and summer 2 waits in Synchronize for its call, which the UI thread "
            "began to run and cannot finish; so neither thread can go on.");
  EXPECT_EQ(RingOf(kCases[3])->sentence,
            "The UI thread's only wait for a worker must keep serving the calls, yet it waits for "
            "summer 1 to end without serving the calls, summer 1 waits for the results lock, which "
            "summer 3 holds, and summer 3 waits in Synchronize for a call that the UI thread has "
            "not run yet; so none of these 3 threads can go on.");
}

TEST(RingEdges, CarryTheLanesAndTheHoldersStretches) {
  const auto ring = RingOf(kCases[0]);
  ASSERT_TRUE(ring);
  const RingEdge& lock = ring->edges[0];
  EXPECT_EQ(lock.waiter_lane, 0);
  EXPECT_EQ(lock.holder_lane, 2);
  EXPECT_EQ(lock.hold_begin_ns, 10 * kMs);
  EXPECT_STREQ(lock.label, kRowsLock);
  const RingEdge& call = ring->edges[1];
  EXPECT_EQ(call.waiter_lane, 2);
  EXPECT_EQ(call.holder_lane, 0);
  EXPECT_EQ(call.hold_begin_ns, 12 * kMs);
  EXPECT_EQ(call.id, CallOf(kW2, 1));
}

// Drains fed by hand: the trace so far, then each new batch with the time of its drain.
class Watch {
 public:
  explicit Watch(ScriptedTrace& script) : script_(script) {}
  std::optional<Ring> Drain(std::int64_t now_ms) {
    const auto batch = script_.Take();
    trace_.Add(batch.steps);
    return watch_.Look(trace_, batch, now_ms * kMs);
  }

 private:
  ScriptedTrace& script_;
  rt::trace::TraceStretches trace_;
  rt::trace::RingWatch watch_{ScriptedTrace::kRoles};
};

TEST(RingWatch, TellsARingOnceItHasStoodUnchanged) {
  ScriptedTrace script(3);
  kCases[2].script(script);
  Watch watch(script);
  EXPECT_FALSE(watch.Drain(30)) << "seen once";
  EXPECT_FALSE(watch.Drain(150)) << "stood 120 ms";
  const auto ring = watch.Drain(300);
  ASSERT_TRUE(ring) << "stood 270 ms";
  EXPECT_EQ(ring->rule, Rule::kWaitForServes);
  EXPECT_FALSE(watch.Drain(600)) << "told once";
}

// A step from a thread of the ring, even one that leaves it standing, means the thread is not
// blocked: the time it must stand begins again.
TEST(RingWatch, StartsOverAtANewStepFromOneOfItsThreads) {
  ScriptedTrace script(3);
  kCases[2].script(script);
  Watch watch(script);
  EXPECT_FALSE(watch.Drain(30));
  script.At(200);
  script.Step(kUi, Kind::kIdleBegins);
  script.At(201);
  script.Step(kUi, Kind::kIdleEnds);
  EXPECT_FALSE(watch.Drain(290)) << "the UI thread went on";
  EXPECT_FALSE(watch.Drain(500)) << "stood 210 ms since";
  EXPECT_TRUE(watch.Drain(560)) << "stood 270 ms since";
}

// A WaitFor that serves is caught at times between two of its calls, with neither an idle
// stretch nor a call open: a ring for that moment, never one that stands, however far apart the
// drains.
TEST(RingWatch, NeverTellsAWaitForThatServesCaughtBetweenItsSteps) {
  ScriptedTrace script(3);
  WaitFor(script, kW1, 0);
  Watch watch(script);
  for (std::uint32_t n = 1; n <= 20; ++n) {
    const std::int64_t ms = 300 * n;
    script.At(ms);
    script.Step(kUi, Kind::kIdleEnds);
    script.Step(kW1, Kind::kSyncWaits, {.id = CallOf(kW1, n)});
    EXPECT_FALSE(watch.Drain(ms + 1)) << "drain " << n;
    Runs(script, ms + 2, CallOf(kW1, n), rt::trace::kSynchronizeLabel);
    script.At(ms + 3);
    script.Step(kUi, Kind::kCallEnds, {.id = CallOf(kW1, n)});
    script.Step(kW1, Kind::kSyncReleased, {.id = CallOf(kW1, n)});
    script.Step(kUi, Kind::kIdleBegins);
  }
}

}  // namespace
