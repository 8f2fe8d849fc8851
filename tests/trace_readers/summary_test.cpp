// A run's text twin: what each worker did and waited for, and the run's makespan beside the greedy
// ideal, read from a trace written by hand.
#include "trace_readers/summary.h"

#include <gtest/gtest.h>

#include "scripted_trace.h"

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr rt::trace::Roles kRoles = ScriptedTrace::kRoles;

// Two workers. Worker 1 takes row 1 (3 terms) at once; worker 2 asks at the same moment, waits
// 2 ms for each lock and takes row 2 (2 terms), then row 3 (4 terms) after its pass pause. The
// last result is shown at 24 ms.
rt::trace::TraceStretches TwoWorkersRun(ScriptedTrace& script) {
  script.Task(1, 1, 3);
  script.At(0);
  script.Task(2, 2, 2, 2);
  script.At(18);
  script.Task(2, 3, 4);
  rt::trace::TraceStretches run;
  run.Add(script.Take().steps);
  return run;
}

TEST(TraceSummary, eachWorkersRowsTermsAndWaitsAndTheMakespanBesideTheGreedyIdeal) {
  ScriptedTrace script(2);
  const auto run = TwoWorkersRun(script);
  const auto threads = script.Take().threads;
  const auto summary = rt::trace::SummariseRun(run, threads, kRoles, 0, 24 * kMs);

  EXPECT_EQ(summary.locks, (std::vector<std::string>{"rows lock", "results lock"}));
  ASSERT_EQ(summary.workers.size(), 2u) << "the helper thread is no worker";
  const auto& w1 = summary.workers[0];
  const auto& w2 = summary.workers[1];
  EXPECT_EQ(w1.name, "summer 1");
  EXPECT_EQ(w1.rows, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(w1.terms, 3);
  EXPECT_EQ(w1.lock_wait_ns, (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(w1.ui_wait_ns, 2 * kMs);
  EXPECT_EQ(w2.rows, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(w2.terms, 6);
  EXPECT_EQ(w2.lock_wait_ns, (std::vector<std::int64_t>{2 * kMs, 2 * kMs}));
  EXPECT_EQ(w2.ui_wait_ns, 4 * kMs);
  EXPECT_EQ(summary.makespan_ns, 24 * kMs);
  // Both ask at 0, 1 ms a term, 10 ms a pass: row 1 by worker 1 until 3, row 2 by worker 2
  // until 2, row 3 by worker 2 from 12 until 16.
  EXPECT_EQ(summary.ideal_ns, 16 * kMs);
}

TEST(TraceSummary, onlyWhatBeganBetweenTheStartAndTheEndCounts) {
  ScriptedTrace script(2);
  const auto run = TwoWorkersRun(script);
  const auto threads = script.Take().threads;
  // From worker 2's second ask (18 ms) to the middle of its summation (21 ms).
  const auto summary = rt::trace::SummariseRun(run, threads, kRoles, 18 * kMs, 21 * kMs);
  EXPECT_TRUE(summary.workers[0].rows.empty());
  EXPECT_EQ(summary.workers[1].rows, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(summary.workers[1].ui_wait_ns, 1 * kMs) << "the result's call came after the end";
  EXPECT_EQ(summary.makespan_ns, 3 * kMs);
}

TEST(TraceSummary, aRunWithoutAnyAskHasNoIdeal) {
  ScriptedTrace script(2);
  rt::trace::TraceStretches run;
  const auto summary = rt::trace::SummariseRun(run, script.Take().threads, kRoles, 0, 5 * kMs);
  EXPECT_EQ(summary.ideal_ns, 0);
  EXPECT_EQ(summary.workers.size(), 2u);
  EXPECT_TRUE(summary.locks.empty());
}

}  // namespace
