// The readers know the program's locks and workers only by the roles the program gives them: a run
// recorded under other names reads the same once those names are given, and a lock or a thread
// renamed behind the readers' backs is no longer taken for its part.
#include "trace_readers/roles.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "scripted_trace.h"
#include "trace_readers/lanes.h"
#include "trace_readers/pauses.h"
#include "trace_readers/summary.h"

namespace {

using rt::trace::LaneMark;
using rt::trace::Roles;
constexpr std::int64_t kMs = 1'000'000;
constexpr Roles kRenamed{"row dispenser", "tally", "thread no. "};

// What the readers make of one run: the view's marks, the text twin's numbers and the first asks.
struct Reading {
  std::vector<std::tuple<int, LaneMark::Shape, std::int64_t, std::int64_t, int, int>> marks;
  std::vector<std::vector<std::int32_t>> rows;  // by worker
  std::int64_t ideal_ns = 0;
  std::vector<double> first_asks;

  bool operator==(const Reading&) const = default;
};

// Two workers: worker 1 sums row 1 at once, worker 2 waits 2 ms for each lock and sums row 2,
// then row 3 after its pass pause. Written with the names of `written`, read with `given`.
Reading ReadRun(const Roles& written, const Roles& given) {
  ScriptedTrace script(2, written);
  script.Task(1, 1, 3);
  script.At(0);
  script.Task(2, 2, 2, 2);
  script.At(18);
  script.Task(2, 3, 4);
  const rt::trace::Batch batch = script.Take();
  rt::trace::TraceLanes lanes(given);
  lanes.Add(batch);
  Reading reading;
  for (const LaneMark& m : lanes.TakeClosed(true))
    reading.marks.emplace_back(m.lane, m.shape, m.begin_ns, m.end_ns, m.row, m.number);
  const auto& run = lanes.Stretches();
  const auto summary = rt::trace::SummariseRun(run, batch.threads, given, 0, 24 * kMs);
  for (const auto& worker : summary.workers)
    reading.rows.push_back(worker.rows);
  reading.ideal_ns = summary.ideal_ns;
  reading.first_asks = rt::trace::PausesOf(run, batch.threads, given, 0).first_asks;
  return reading;
}

std::size_t Count(const Reading& reading, LaneMark::Shape shape) {
  std::size_t n = 0;
  for (const auto& mark : reading.marks)
    n += std::get<1>(mark) == shape;
  return n;
}

TEST(TraceRoles, aRunReadsTheSameUnderOtherNamesOnceTheyAreGiven) {
  const Reading ours = ReadRun(ScriptedTrace::kRoles, ScriptedTrace::kRoles);
  EXPECT_EQ(ours.rows, (std::vector<std::vector<std::int32_t>>{{1}, {2, 3}}));
  EXPECT_EQ(ours.ideal_ns, 16 * kMs);
  EXPECT_EQ(ours.first_asks, (std::vector<double>{0, 0}));
  EXPECT_EQ(Count(ours, LaneMark::Shape::kHoldsGridLock), 3u);
  EXPECT_EQ(Count(ours, LaneMark::Shape::kHoldsProgressLock), 3u);
  EXPECT_EQ(ReadRun(kRenamed, kRenamed), ours);
}

// Each case renames one part in the trace and leaves the readers the old name.
TEST(TraceRoles, aPartRenamedBehindTheReadersIsNoLongerTakenForIt) {
  const Roles ours = ScriptedTrace::kRoles;
  struct Case {
    const char* what;
    Roles written;
    bool workers_seen;
    bool hand_outs_seen;
  };
  const Case cases[] = {
      {"the lock that hands out the rows",
       {kRenamed.hand_out_lock, ours.result_lock, ours.worker_prefix},
       true,
       false},
      {"the workers", {ours.hand_out_lock, ours.result_lock, kRenamed.worker_prefix}, false, false},
  };
  for (const Case& c : cases) {
    const Reading reading = ReadRun(c.written, ours);
    EXPECT_EQ(reading.rows.size(), c.workers_seen ? 2u : 0u) << c.what;
    EXPECT_EQ(Count(reading, LaneMark::Shape::kSums), c.workers_seen ? 3u : 0u) << c.what;
    EXPECT_EQ(Count(reading, LaneMark::Shape::kHoldsGridLock), c.hand_outs_seen ? 3u : 0u)
        << c.what;
    EXPECT_TRUE(reading.first_asks.empty()) << c.what << ": no worker asked for a row";
    EXPECT_EQ(reading.ideal_ns, 0) << c.what;
  }
}

TEST(TraceRoles, aWorkersNumberFollowsItsPrefix) {
  const Roles roles = ScriptedTrace::kRoles;
  const struct {
    std::string name;
    int number;
  } cases[] = {{"summer 1", 1},  {"summer 12", 12}, {"summer ", 0}, {"summer 0", 0},
               {"summer 3a", 0}, {"summers 3", 0},  {"UI", 0},      {"helper", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(rt::trace::WorkerNumber(roles, c.name), c.number) << c.name;
  EXPECT_EQ(rt::trace::WorkerNumber({}, "1"), 0) << "no prefix makes no worker";
}

}  // namespace
