/*
 * Joins waits to the holds or calls that they depend on, by index into the lists given. WaitLinks
 * looks back over closed stretches: a lock wait is matched by time in ReleaseOf, a Synchronize
 * wait by its call's id through RunsByCall. OpenWaitLinks compares no times: it looks for the
 * holder or the run among the open stretches, and then for a call's run among the closed ones.
 */
#include "waits.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace rt::trace {
namespace {

using W = Stretch::What;

// Each lock's holds, by when they ended.
using Holds = std::map<std::uint64_t, std::vector<std::pair<std::int64_t, std::size_t>>>;

Holds HoldsByEnd(const std::vector<Stretch>& stretches) {
  Holds holds;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    if (stretches[i].what == W::kHoldsLock)
      holds[stretches[i].id].emplace_back(stretches[i].end_ns, i);
  }
  for (auto& [lock, ends] : holds)
    std::sort(ends.begin(), ends.end());
  return holds;
}

// The last hold of the wait's lock by another thread that ended between the wait's begin and end.
const std::size_t* ReleaseOf(const Stretch& wait, const std::vector<Stretch>& stretches,
                             const Holds& holds) {
  const auto lock = holds.find(wait.id);
  if (lock == holds.end())
    return nullptr;
  const auto& ends = lock->second;
  // The largest index in the pair puts the start after holds that ended exactly with the wait. For
  // a wait from 100 to 200 and other threads' holds ending at 90, 150 and 200, the 200 one is
  // taken; were it the waiter's own, the walk would go on to 150, and it gives up at 90.
  auto it = std::upper_bound(ends.begin(), ends.end(),
                             std::pair{wait.end_ns, static_cast<std::size_t>(-1)});
  while (it != ends.begin()) {
    --it;
    if (it->first < wait.begin_ns)
      return nullptr;
    if (stretches[it->second].thread != wait.thread)
      return &it->second;
  }
  return nullptr;
}

bool IsSynchronizeRun(const Stretch& s) {
  // Calls with id 0 share it, so their runs could not be told apart.
  return s.what == W::kRunsCall && s.id != 0 && s.label == std::string_view(kSynchronizeLabel);
}

// The Synchronize calls' runs, by call.
std::map<std::uint64_t, std::size_t> RunsByCall(const std::vector<Stretch>& stretches) {
  std::map<std::uint64_t, std::size_t> runs;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    if (IsSynchronizeRun(stretches[i]))
      runs[stretches[i].id] = i;
  }
  return runs;
}

}  // namespace

std::vector<WaitLink> WaitLinks(const std::vector<Stretch>& stretches) {
  const Holds holds = HoldsByEnd(stretches);
  const auto runs = RunsByCall(stretches);
  std::vector<WaitLink> links;
  std::set<std::size_t> released;  // one hold lets one waiter in
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const Stretch& s = stretches[i];
    if (s.what == W::kWaitsForLock) {
      const std::size_t* release = ReleaseOf(s, stretches, holds);
      // Where two waits find the same hold, the one earlier in the list has the link, and the
      // other gets none rather than an older hold.
      if (release && released.insert(*release).second)
        links.push_back({WaitLink::For::kLock, i, *release});
    } else if (s.what == W::kWaitsForUi && s.id != 0) {
      if (const auto run = runs.find(s.id); run != runs.end())
        links.push_back({WaitLink::For::kUiThread, i, run->second});
    }
  }
  return links;
}

std::vector<WaitLink> OpenWaitLinks(const std::vector<Stretch>& closed,
                                    const std::vector<Stretch>& open) {
  std::map<std::uint64_t, std::size_t> holds;  // the open holds, by lock: one holder at a time
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (open[i].what == W::kHoldsLock)
      holds[open[i].id] = i;
  }
  const auto running = RunsByCall(open);
  std::map<std::uint64_t, std::size_t> ran;  // the runs of the open waits' calls, once closed
  for (const Stretch& s : open) {
    // closed.size() is no valid index, so it marks a run not found yet.
    if (s.what == W::kWaitsForUi && s.id != 0 && !running.contains(s.id))
      ran[s.id] = closed.size();
  }
  for (std::size_t i = 0; i < closed.size() && !ran.empty(); ++i) {
    // Locks and threads have ids too, so an equal id alone does not prove a run of the call.
    if (const auto call = ran.find(closed[i].id); call != ran.end() && IsSynchronizeRun(closed[i]))
      call->second = i;
  }
  std::vector<WaitLink> links;
  for (std::size_t i = 0; i < open.size(); ++i) {
    const Stretch& s = open[i];
    if (s.what == W::kWaitsForLock) {
      const auto hold = holds.find(s.id);
      if (hold != holds.end() && open[hold->second].thread != s.thread)
        links.push_back({WaitLink::For::kLock, i, hold->second, true});
    } else if (s.what == W::kWaitsForUi && s.id != 0) {
      if (const auto run = running.find(s.id); run != running.end())
        links.push_back({WaitLink::For::kUiThread, i, run->second, true});
      else if (const std::size_t done = ran.at(s.id); done < closed.size())
        links.push_back({WaitLink::For::kUiThread, i, done});
      else
        links.push_back({WaitLink::For::kQueued, i, 0});
    }
  }
  return links;
}

}  // namespace rt::trace
