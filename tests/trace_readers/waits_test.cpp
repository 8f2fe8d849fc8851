// Who each wait waited for and what released it, read from traces written by hand, and the same
// links as the saved trace's flows.
#include "trace_readers/waits.h"

#include <gtest/gtest.h>

#include <string>

#include "scripted_trace.h"
#include "trace_event_check.h"
#include "trace_readers/json.h"

namespace {

using rt::trace::Kind;
using rt::trace::Stretch;
using rt::trace::WaitLink;
using For = WaitLink::For;
constexpr std::int64_t kMs = 1'000'000;

rt::trace::TraceStretches Read(ScriptedTrace& script) {
  rt::trace::TraceStretches trace;
  trace.Add(script.Take().steps);
  return trace;
}

// A link as the thread of each end, its kind and the times that matter: the wait's span and the
// end of what released it.
struct Seen {
  For what;
  std::uint32_t waiter;
  std::int64_t wait_begin_ms;
  std::int64_t wait_end_ms;
  std::uint32_t releaser;
  std::int64_t release_end_ms;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out) {
  *out << (s.what == For::kLock ? "lock" : "ui") << " wait of " << s.waiter << " "
       << s.wait_begin_ms << ".." << s.wait_end_ms << " released by " << s.releaser << " at "
       << s.release_end_ms;
}

std::vector<Seen> Links(const rt::trace::TraceStretches& trace) {
  const auto& stretches = trace.Stretches();
  std::vector<Seen> seen;
  for (const WaitLink& link : rt::trace::WaitLinks(stretches)) {
    const Stretch& wait = stretches[link.wait];
    const Stretch& release = stretches[link.release];
    seen.push_back({link.what, wait.thread, wait.begin_ns / kMs, wait.end_ns / kMs, release.thread,
                    release.end_ns / kMs});
  }
  return seen;
}

constexpr std::uint32_t kW1 = ScriptedTrace::Worker(1);
constexpr std::uint32_t kW2 = ScriptedTrace::Worker(2);
constexpr std::uint32_t kW3 = ScriptedTrace::Worker(3);
constexpr std::uint64_t kRows = 1;
constexpr std::uint64_t kResults = 2;

// Writes a script's steps on the two locks: a step of `thread` on `lock` at `ms`.
struct LockSteps {
  ScriptedTrace& script;
  void operator()(std::int64_t ms, std::uint32_t thread, Kind kind, std::uint64_t lock) const {
    script.At(ms);
    script.Step(thread, kind, {.id = lock, .label = lock == kRows ? "rows lock" : "results lock"});
  }
};

// The rows lock handed on: worker 1 holds it from 0 to 3; worker 2 waits from 1 and worker 3 from
// 2; worker 3 gets it at 3 and holds it until 5, when worker 2 gets it. Meanwhile worker 1 holds
// the results lock from 3 to 4, inside both waits.
void HandOn(ScriptedTrace& script) {
  const LockSteps at{script};
  at(0, kW1, Kind::kLockWaits, kRows);
  at(0, kW1, Kind::kLockHeld, kRows);
  at(1, kW2, Kind::kLockWaits, kRows);
  at(2, kW3, Kind::kLockWaits, kRows);
  at(3, kW1, Kind::kLockReleased, kRows);
  at(3, kW3, Kind::kLockHeld, kRows);
  at(3, kW1, Kind::kLockWaits, kResults);
  at(3, kW1, Kind::kLockHeld, kResults);
  at(4, kW1, Kind::kLockReleased, kResults);
  at(5, kW3, Kind::kLockReleased, kRows);
  at(5, kW2, Kind::kLockHeld, kRows);
  at(6, kW2, Kind::kLockReleased, kRows);
}

TEST(WaitLinks, aLockWaitIsReleasedByTheLastHoldOfThatLockThatEndedWhileItWaited) {
  ScriptedTrace script(3);
  HandOn(script);
  const auto links = Links(Read(script));
  // Worker 1's waits found each lock free: nothing released them.
  EXPECT_EQ(links,
            (std::vector<Seen>{{For::kLock, kW3, 2, 3, kW1, 3}, {For::kLock, kW2, 1, 5, kW3, 5}}));
}

TEST(WaitLinks, aSynchronizeWaitIsReleasedByTheUiThreadsRunOfItsCall) {
  ScriptedTrace script(2);
  script.Task(1, 7, 2);  // the rows lock from 0 to 1, sums until 3, the results lock from 3 to 4
  script.At(0);
  script.Task(2, 8, 1, 2);  // waits for the rows lock from 0 to 2, the results lock from 4 to 6
  const auto links = Links(Read(script));
  constexpr auto kUi = ScriptedTrace::kUi;
  // In the order the waits closed. Worker 1 found both locks free.
  EXPECT_EQ(links, (std::vector<Seen>{{For::kUiThread, kW1, 0, 1, kUi, 1},
                                      {For::kLock, kW2, 0, 2, kW1, 1},
                                      {For::kUiThread, kW2, 2, 3, kUi, 3},
                                      {For::kUiThread, kW1, 3, 4, kUi, 4},
                                      {For::kLock, kW2, 4, 6, kW1, 4},
                                      {For::kUiThread, kW2, 6, 7, kUi, 7}}));
}

TEST(WaitLinks, aWaitThatNothingInTheTraceReleasedHasNoLink) {
  ScriptedTrace script(2);
  // Worker 1 took the rows lock before the trace began and lets it go at 2, while worker 2 waits
  // from 1 to 2; worker 1's Synchronize wait from 3 is released at 5 by a run that began before
  // anyone listened (its begin is not in the trace).
  script.At(1);
  script.Step(kW2, Kind::kLockWaits, {.id = kRows, .label = "rows lock"});
  script.At(2);
  script.Step(kW1, Kind::kLockReleased, {.id = kRows, .label = "rows lock"});
  script.Step(kW2, Kind::kLockHeld, {.id = kRows, .label = "rows lock"});
  script.At(3);
  script.Step(kW1, Kind::kSyncWaits, {.id = 9});
  script.At(5);
  script.Step(ScriptedTrace::kUi, Kind::kCallEnds, {.id = 9});
  script.Step(kW1, Kind::kSyncReleased, {.id = 9});
  // Worker 2 waits in Synchronize from 6, and the trace ends while the UI thread runs the call.
  script.At(6);
  script.Step(kW2, Kind::kSyncWaits, {.id = 10});
  script.Step(ScriptedTrace::kUi, Kind::kCallBegins, {.id = 10, .label = "Synchronize"});
  const auto trace = Read(script);
  ASSERT_EQ(trace.Stretches().size(), 2u) << "the lock wait and the first Synchronize wait";
  EXPECT_TRUE(Links(trace).empty());
}

// An open wait's link as the thread of each end, its kind, and whether what it waits for is open.
struct OpenSeen {
  For what;
  std::uint32_t waiter;
  std::uint32_t releaser;  // 0: no stretch
  bool release_open;
  bool operator==(const OpenSeen&) const = default;
};

void PrintTo(const OpenSeen& s, std::ostream* out) {
  *out << static_cast<int>(s.what) << " wait of " << s.waiter << " for " << s.releaser
       << (s.release_open ? " (open)" : " (closed)");
}

std::vector<OpenSeen> OpenLinks(const rt::trace::TraceStretches& trace, std::int64_t now_ms) {
  const auto open = trace.Open(now_ms * kMs);
  std::vector<OpenSeen> seen;
  for (const WaitLink& link : rt::trace::OpenWaitLinks(trace.Stretches(), open)) {
    const Stretch* release = link.what == For::kQueued ? nullptr
                             : link.release_open       ? &open.at(link.release)
                                                       : &trace.Stretches().at(link.release);
    seen.push_back(
        {link.what, open.at(link.wait).thread, release ? release->thread : 0, link.release_open});
  }
  return seen;
}

TEST(OpenWaitLinks, aLockWaitWaitsForTheOpenHoldOfThatLockOnAnotherThread) {
  ScriptedTrace script(3);
  const LockSteps lock{script};
  lock(0, kW1, Kind::kLockWaits, kRows);
  lock(0, kW1, Kind::kLockHeld, kRows);
  lock(1, kW2, Kind::kLockWaits, kRows);
  // Worker 3 waits for the results lock, which worker 1 took before the trace began.
  lock(1, kW3, Kind::kLockWaits, kResults);
  rt::trace::TraceStretches trace;
  trace.Add(script.Take().steps);
  EXPECT_EQ(OpenLinks(trace, 2), (std::vector<OpenSeen>{{For::kLock, kW2, kW1, true}}));
  // Worker 1 lets both go: worker 3, released by a hold that the trace never saw begin, has no
  // link; worker 2 gets the rows lock, and worker 3 then waits for it behind worker 2.
  lock(3, kW1, Kind::kLockReleased, kResults);
  lock(3, kW3, Kind::kLockHeld, kResults);
  lock(4, kW1, Kind::kLockReleased, kRows);
  lock(4, kW2, Kind::kLockHeld, kRows);
  lock(5, kW3, Kind::kLockWaits, kRows);
  trace.Add(script.Take().steps);
  EXPECT_EQ(OpenLinks(trace, 6), (std::vector<OpenSeen>{{For::kLock, kW3, kW2, true}}));
  EXPECT_EQ(Links(trace), (std::vector<Seen>{{For::kLock, kW2, 1, 4, kW1, 4}}));
}

TEST(OpenWaitLinks, aSynchronizeWaitWaitsForTheUiThreadsRunOfItsCallQueuedRunningOrRun) {
  constexpr auto kUi = ScriptedTrace::kUi;
  ScriptedTrace script(3);
  script.At(0);
  // Worker 1's call has run, and it is yet to go on; worker 2's runs; worker 3's waits to run.
  script.Step(kW1, Kind::kSyncWaits, {.id = 11});
  script.Step(kUi, Kind::kCallBegins, {.id = 11, .label = rt::trace::kSynchronizeLabel});
  script.At(1);
  script.Step(kUi, Kind::kCallEnds, {.id = 11});
  script.Step(kW2, Kind::kSyncWaits, {.id = 12});
  script.Step(kW3, Kind::kSyncWaits, {.id = 13});
  script.Step(kUi, Kind::kCallBegins, {.id = 12, .label = rt::trace::kSynchronizeLabel});
  rt::trace::TraceStretches trace;
  trace.Add(script.Take().steps);
  EXPECT_EQ(OpenLinks(trace, 2), (std::vector<OpenSeen>{{For::kUiThread, kW1, kUi, false},
                                                        {For::kUiThread, kW2, kUi, true},
                                                        {For::kQueued, kW3, 0, false}}));
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The saved trace's flows are the links, each bound to its two slices, and pass the check that
// Perfetto's reading of them asks for.
TEST(WaitLinks, areTheSavedTracesFlows) {
  ScriptedTrace script(3);
  HandOn(script);
  script.At(7);
  script.Task(1, 7, 2);
  script.At(7);
  script.Task(2, 8, 1, 2);
  const auto batch = script.Take();
  rt::trace::TraceStretches trace;
  trace.Add(batch.steps);
  const std::string json = rt::trace::TraceEventJson(batch.threads, trace, 0);

  EXPECT_EQ(TraceEventProblems(json), std::vector<std::string>{});
  const auto links = rt::trace::WaitLinks(trace.Stretches());
  ASSERT_EQ(links.size(), 8u) << "two of the hand-on, six of the two hand-outs";
  EXPECT_EQ(Count(json, "\"flow_out\":true"), 8);
  EXPECT_EQ(Count(json, "\"flow_in\":true"), 8);
  EXPECT_EQ(Count(json, "\"bind_id\":"), 16);
  EXPECT_EQ(Count(json, "\"ph\":\"s\""), 0) << "no flow bound by position";
}

}  // namespace
