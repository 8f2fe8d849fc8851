/*
 * Adds up the workers' closed stretches that began within the run, and works out the greedy ideal
 * from what was measured. SummariseRun fixes the list of workers first, then maps each thread id
 * to its entry and walks the stretches once. The rows met on the way are kept with their numbers
 * for IdealNs, which runs last because it needs them all.
 */
#include "summary.h"

#include <algorithm>
#include <map>

#include "greedy_ideal.h"
#include "pauses.h"

namespace rt::trace {
namespace {

// The workers by their names' numbers: worker 2 before worker 10.
std::vector<ThreadInfo> WorkersOf(const Roles& roles, const std::vector<ThreadInfo>& threads) {
  std::vector<ThreadInfo> workers;
  for (const ThreadInfo& info : threads) {
    if (WorkerNumber(roles, info.name) > 0)
      workers.push_back(info);
  }
  std::sort(workers.begin(), workers.end(), [&roles](const ThreadInfo& a, const ThreadInfo& b) {
    return WorkerNumber(roles, a.name) < WorkerNumber(roles, b.name);
  });
  return workers;
}

// A new label goes to the end, so indices given out before stay good; locks with the same label
// share one.
std::size_t IndexOf(std::vector<std::string>& locks, const char* label) {
  const std::string name = label ? label : "";
  const auto found = std::find(locks.begin(), locks.end(), name);
  if (found != locks.end())
    return static_cast<std::size_t>(found - locks.begin());
  locks.push_back(name);
  return locks.size() - 1;
}

std::int64_t IdealNs(const TraceStretches& run, const std::vector<ThreadInfo>& threads,
                     const Roles& roles, std::int64_t start_ns,
                     const std::map<std::int32_t, std::int32_t>& numbers) {
  const RunPauses pauses = PausesOf(run, threads, roles, start_ns);
  if (pauses.first_asks.empty() || numbers.empty())
    return 0;
  std::vector<int> in_order;
  // The map goes by row, so the numbers come in row order, whoever summed them and when.
  for (const auto& [row, number] : numbers)
    in_order.push_back(number);
  const double ms =
      GreedyMakespan(in_order, pauses.first_asks, pauses.term_pause, pauses.pass_pause);
  return static_cast<std::int64_t>(ms * 1e6);
}

}  // namespace

RunSummary SummariseRun(const TraceStretches& run, const std::vector<ThreadInfo>& threads,
                        const Roles& roles, std::int64_t start_ns, std::int64_t end_ns) {
  RunSummary summary;
  summary.makespan_ns = end_ns - start_ns;
  const std::vector<ThreadInfo> workers = WorkersOf(roles, threads);
  std::map<std::uint32_t, WorkerSummary*> by_thread;
  // Sized before by_thread takes pointers into it; growing it later would leave them dangling.
  summary.workers.resize(workers.size());
  for (std::size_t i = 0; i < workers.size(); ++i) {
    summary.workers[i].name = workers[i].name;
    by_thread[workers[i].id] = &summary.workers[i];
  }

  std::map<std::int32_t, std::int32_t> numbers;  // row -> number, of the rows summed
  for (const Stretch& s : run.Stretches()) {
    const auto worker = by_thread.find(s.thread);
    if (worker == by_thread.end() || s.begin_ns < start_ns || s.begin_ns > end_ns)
      continue;
    WorkerSummary& w = *worker->second;
    // With a run from 100 to 500, a wait from 450 to 600 counts 50, and one begun at 90 was left
    // out above.
    const std::int64_t ns = std::min(s.end_ns, end_ns) - s.begin_ns;
    switch (s.what) {
      case Stretch::What::kSums:
        w.terms += s.pauses;
        if (s.row != 0) {
          w.rows.push_back(s.row);
          // Keyed by row, so that a row summed twice counts once in the ideal.
          numbers[s.row] = s.number;
        }
        break;
      case Stretch::What::kWaitsForLock: {
        const std::size_t lock = IndexOf(summary.locks, s.label);
        w.lock_wait_ns.resize(std::max(w.lock_wait_ns.size(), lock + 1));
        w.lock_wait_ns[lock] += ns;
        break;
      }
      case Stretch::What::kWaitsForUi:
        w.ui_wait_ns += ns;
        break;
      default:
        break;
    }
  }
  // Each list grew only to the highest lock index its worker met; now all have one entry per lock,
  // zero where the worker has no wait.
  for (WorkerSummary& w : summary.workers)
    w.lock_wait_ns.resize(summary.locks.size());
  summary.ideal_ns = IdealNs(run, threads, roles, start_ns, numbers);
  return summary;
}

}  // namespace rt::trace
