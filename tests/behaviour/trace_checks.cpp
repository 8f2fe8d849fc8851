/*
 * Checks a run from its recorded steps and from the stretches built from them: spans of one thread
 * holding a lock, waiting, summing or running a call. TracedRun::Take ends the recording and
 * builds the value that every check then reads without changing it, so the checks do not depend on
 * each other's order. Most of them pick stretches of one kind, group them by row, lock, call or
 * thread, and compare times or counts. The last two hand the same data to the trace's JSON writer
 * and readers and compare what comes out with the run.
 */
#include "trace_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "trace_event_check.h"
#include "trace_readers/frm_main_roles.h"
#include "trace_readers/json.h"
#include "trace_readers/lanes.h"
#include "trace_readers/pauses.h"
#include "trace_readers/summary.h"
#include "trace_readers/waits.h"
#include "uFrmMain.h"

namespace {

using rt::trace::Stretch;
using W = Stretch::What;

std::vector<Stretch> Of(const TracedRun& run, W what) {
  std::vector<Stretch> found;
  for (const Stretch& s : run.stretches.Stretches()) {
    if (s.what == what)
      found.push_back(s);
  }
  return found;
}

// A hold of the grid lock with a synchronous call of the holder's inside: the call reads the row's
// number.
bool IsHandOut(const TracedRun& run, const Stretch& hold) {
  // The progress lock is held as a stretch of the same kind, so only the label tells the two
  // apart.
  if (hold.what != W::kHoldsLock || std::string_view(hold.label) != GridLockName)
    return false;
  const auto& all = run.stretches.Stretches();
  return std::any_of(all.begin(), all.end(), [&hold](const Stretch& s) {
    return s.what == W::kWaitsForUi && s.thread == hold.thread && s.begin_ns >= hold.begin_ns &&
           s.end_ns <= hold.end_ns;
  });
}

}  // namespace

TracedRun TracedRun::Take() {
  rt::trace::Stop();
  TracedRun run{rt::trace::Drain(), {}};
  // Built from this batch's own steps, so both members describe the same recording.
  run.stretches.Add(run.batch.steps);
  return run;
}

std::vector<std::uint32_t> TracedRun::Workers() const {
  std::vector<std::uint32_t> workers;
  for (int i = 1; i <= WorkerCount; ++i) {
    const std::string name = WorkerNamePrefix + std::to_string(i);
    // The latest of that name: a worker of an earlier window may still be listed.
    const auto info = std::find_if(batch.threads.rbegin(), batch.threads.rend(),
                                   [&name](const auto& t) { return t.name == name; });
    EXPECT_NE(info, batch.threads.rend()) << name << " is not in the trace";
    // A missing worker is reported but skipped, so the result can be shorter than WorkerCount and
    // an index into it is then no worker number.
    if (info != batch.threads.rend())
      workers.push_back(info->id);
  }
  return workers;
}

void CheckRowsSummedOnce(const TracedRun& run, std::chrono::nanoseconds pause) {
  std::map<int, int> times;  // by row
  for (const Stretch& sum : Of(run, W::kSums)) {
    ++times[sum.row];
    EXPECT_GT(sum.number, 0) << "row " << sum.row;
    EXPECT_EQ(sum.pauses, sum.number) << "row " << sum.row;
    // For example, a row with number 50 and a pause of 1 microsecond must have lasted at least
    // 50,000 ns.
    EXPECT_GE(sum.end_ns - sum.begin_ns, sum.number * pause.count()) << "row " << sum.row;
  }
  // Compared before the loop below, whose operator[] adds a zero entry for each missing row. A row
  // outside 1 to TaskCount makes the map too large here.
  EXPECT_EQ(times.size(), std::size_t{TaskCount});
  for (int row = 1; row <= TaskCount; ++row)
    EXPECT_EQ(times[row], 1) << "row " << row;
}

void CheckEverySumAskedFor(const TracedRun& run) {
  std::size_t hand_outs = 0;
  for (std::uint32_t worker : run.Workers()) {
    std::vector<Stretch> turns;  // the worker's hand-outs and summations
    for (const Stretch& s : run.stretches.Stretches()) {
      if (s.thread == worker && (s.what == W::kSums || IsHandOut(run, s)))
        turns.push_back(s);
    }
    // The turns are judged by when they began, so the order in which the trace lists its stretches
    // does not matter.
    std::sort(turns.begin(), turns.end(),
              [](const Stretch& a, const Stretch& b) { return a.begin_ns < b.begin_ns; });
    for (std::size_t i = 0; i < turns.size(); ++i) {
      // Even positions must be hand-outs and odd ones summations: a worker that summed four rows
      // has eight turns and adds four to the total.
      const W expected = i % 2 == 0 ? W::kHoldsLock : W::kSums;
      EXPECT_EQ(turns[i].what, expected) << "thread " << worker << ", turn " << i;
      hand_outs += expected == W::kHoldsLock;
    }
    EXPECT_EQ(turns.size() % 2, 0u) << "thread " << worker << ": a hand-out never summed";
  }
  EXPECT_EQ(hand_outs, std::size_t{TaskCount});
}

void CheckLocksHeldOneAtATime(const TracedRun& run) {
  std::map<std::uint64_t, std::vector<Stretch>> by_lock;
  for (const Stretch& hold : Of(run, W::kHoldsLock))
    by_lock[hold.id].push_back(hold);
  EXPECT_EQ(by_lock.size(), 2u) << "the grid lock and the progress lock";
  for (auto& [lock, holds] : by_lock) {
    std::sort(holds.begin(), holds.end(),
              [](const Stretch& a, const Stretch& b) { return a.begin_ns < b.begin_ns; });
    // Sorted by start, neighbours are enough: if each hold ends before the next begins, no two
    // further apart can overlap. Equal times pass, as one hold may end on the tick where the next
    // begins.
    for (std::size_t i = 1; i < holds.size(); ++i) {
      EXPECT_LE(holds[i - 1].end_ns, holds[i].begin_ns)
          << "two holds of the " << holds[i].label << " overlap";
    }
  }
}

void CheckCallsRanInsideTheirWaits(const TracedRun& run) {
  std::map<std::uint64_t, Stretch> waits;  // by call
  for (const Stretch& wait : Of(run, W::kWaitsForUi))
    waits.emplace(wait.id, wait);
  int runs = 0;
  for (const Stretch& call : Of(run, W::kRunsCall)) {
    // Queued calls are run on the UI thread too, but nobody waits for them.
    if (std::string_view(call.label) != rt::trace::kSynchronizeLabel)
      continue;
    ++runs;
    const auto wait = waits.find(call.id);
    // Must stop the check here, as the lines below read through the iterator.
    ASSERT_NE(wait, waits.end()) << "a synchronous call ran that nobody waited for";
    EXPECT_EQ(wait->second.thread, rt::trace::CallerOf(call.id));
    EXPECT_LE(wait->second.begin_ns, call.begin_ns);
    EXPECT_LE(call.end_ns, wait->second.end_ns);
    // Each wait is used up by its run: a second run of the same call finds none, and a call that
    // never ran leaves its wait behind for the check after the loop.
    waits.erase(wait);
  }
  EXPECT_TRUE(waits.empty()) << waits.size() << " waits without a run";
  EXPECT_GE(runs, 2 * TaskCount) << "a read and a result for every row";
  EXPECT_EQ(run.stretches.Flows().size(), static_cast<std::size_t>(runs));
}

void CheckNothingAfterWaitFor(const TracedRun& run) {
  std::map<std::uint32_t, std::int64_t> returned;  // by thread waited for
  for (const Stretch& wait : Of(run, W::kWaitsFor))
    returned[static_cast<std::uint32_t>(wait.id)] = wait.end_ns;
  for (std::uint32_t worker : run.Workers()) {
    // Stops here for a worker without a WaitFor, since operator[] below would otherwise supply a
    // return time of 0.
    ASSERT_TRUE(returned.contains(worker)) << "nobody waited for thread " << worker;
    bool ended = false;
    for (const rt::trace::Step& step : run.batch.steps) {
      if (step.thread != worker)
        continue;
      EXPECT_LE(step.ns, returned[worker]) << "thread " << worker << " after its WaitFor";
      // Without this, a worker that merely recorded nothing late would pass although it never
      // ended.
      ended = ended || step.kind == rt::trace::Kind::kThreadEnds;
    }
    EXPECT_TRUE(ended) << "thread " << worker << " did not end";
  }
}

void CheckTraceEventJson(const TracedRun& run) {
  const std::int64_t origin = run.batch.steps.empty() ? 0 : run.batch.steps.front().ns;
  const std::string json = rt::trace::TraceEventJson(run.batch.threads, run.stretches, origin);
  const auto problems = TraceEventProblems(json);
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  // Every Synchronize wait is linked to its run, and each link is one flow of the saved trace.
  const auto links = rt::trace::WaitLinks(run.stretches.Stretches());
  // The links cover other kinds of wait as well; only those for the UI thread correspond to flows
  // between calls.
  const auto calls = std::count_if(links.begin(), links.end(), [](const rt::trace::WaitLink& l) {
    return l.what == rt::trace::WaitLink::For::kUiThread;
  });
  EXPECT_EQ(static_cast<std::size_t>(calls), run.stretches.Flows().size());
  std::size_t outs = 0;
  for (auto at = json.find("\"flow_out\":true"); at != std::string::npos;
       at = json.find("\"flow_out\":true", at + 1))
    ++outs;
  EXPECT_EQ(outs, links.size());
  const std::string names[] = {rt::trace::kUiThreadName, WorkerNamePrefix + std::string("1"),
                               WorkerNamePrefix + std::to_string(WorkerCount)};
  // The quotes on both sides make the whole name match, so worker 1 is not found inside a longer
  // name that starts the same way.
  for (const std::string& name : names)
    EXPECT_NE(json.find('"' + name + '"'), std::string::npos) << name;
}

void CheckReadersKnowTheWindow(const TracedRun& run) {
  rt::trace::TraceLanes lanes(FrmMainRoles);
  lanes.Add(run.batch);
  std::map<int, int> hand_outs;  // by lane
  for (const rt::trace::LaneMark& mark : lanes.TakeClosed(true))
    hand_outs[mark.lane] += mark.shape == rt::trace::LaneMark::Shape::kHoldsGridLock;
  for (int lane = 1; lane <= WorkerCount; ++lane)
    EXPECT_GT(hand_outs[lane], 0) << "no hand-out on the lane of worker " << lane;

  // Needs a batch with at least one step.
  const std::int64_t start = run.batch.steps.front().ns;
  const std::int64_t end = run.batch.steps.back().ns;
  const auto summary =
      rt::trace::SummariseRun(run.stretches, run.batch.threads, FrmMainRoles, start, end);
  // A worker of an earlier window may still be listed, with nothing in this run.
  std::set<std::string> names;
  std::size_t rows = 0;
  for (const auto& worker : summary.workers) {
    names.insert(worker.name);
    rows += worker.rows.size();
  }
  // Looks for each expected name instead of comparing counts, because extra workers are allowed.
  for (int i = 1; i <= WorkerCount; ++i) {
    const std::string name = WorkerNamePrefix + std::to_string(i);
    EXPECT_TRUE(names.contains(name)) << name << " is no worker of the summary";
  }
  EXPECT_EQ(rows, std::size_t{TaskCount});
  EXPECT_GT(summary.ideal_ns, 0);
  const auto pauses = rt::trace::PausesOf(run.stretches, run.batch.threads, FrmMainRoles, start);
  EXPECT_EQ(pauses.first_asks.size(), std::size_t{WorkerCount});
}
