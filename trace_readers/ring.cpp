/*
 * Finds threads that wait for one another in a circle and puts the finding into words. The open
 * stretches are grouped by thread, each thread's innermost wait becomes at most one edge to the
 * thread that holds it up, and following the edges shows whether they close into a ring. A ring is
 * then turned to begin with the UI thread, if it is part of it, and described in a sentence. The
 * watch on top repeats the search at each look and reports a ring only after it has stood
 * unchanged for a while.
 */
#include "ring.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace rt::trace {
namespace {

using W = Stretch::What;
using For = RingEdge::For;

// The threads as a ring's words and lanes know them.
struct Names {
  // A reference: the roles must outlive this object.
  const Roles& roles;
  std::uint32_t ui = 0;  // 0 when no thread is the UI thread
  std::map<std::uint32_t, std::string> by_id;

  Names(const Roles& roles, const std::vector<ThreadInfo>& threads) : roles(roles) {
    for (const ThreadInfo& info : threads) {
      by_id[info.id] = info.name;
      if (info.name == kUiThreadName)
        ui = info.id;
    }
  }
  std::string Who(std::uint32_t thread) const {
    if (thread == ui)
      return "the UI thread";
    const auto found = by_id.find(thread);
    return found == by_id.end() ? "thread " + std::to_string(thread) : found->second;
  }
  // Gives -1 both for an unknown thread and for a name that has no lane.
  int Lane(std::uint32_t thread) const {
    const auto found = by_id.find(thread);
    return found == by_id.end() ? -1 : LaneOfName(roles, found->second);
  }
};

using OpenStretches = std::map<std::uint32_t, std::vector<Stretch>>;

// The thread's innermost wait: the one it began last.
const Stretch* InnermostWait(const std::vector<Stretch>& open) {
  const Stretch* wait = nullptr;
  for (const Stretch& s : open) {
    const bool waits =
        s.what == W::kWaitsForLock || s.what == W::kWaitsForUi || s.what == W::kWaitsFor;
    // At equal begin times the later in the list wins, being taken as the inner one.
    if (waits && (!wait || s.begin_ns >= wait->begin_ns))
      wait = &s;
  }
  return wait;
}

// The kind and the id must both match, so a hold of another lock or a run of another call is
// passed over.
const Stretch* FindOpen(const OpenStretches& open, std::uint32_t thread, W what, std::uint64_t id) {
  const auto found = open.find(thread);
  if (found == open.end())
    return nullptr;
  for (const Stretch& s : found->second) {
    if (s.what == what && s.id == id)
      return &s;
  }
  return nullptr;
}

// A WaitFor serves the calls while its thread idles in it or runs a call that began in it.
bool Serves(const std::vector<Stretch>& open, const Stretch& wait_for) {
  return std::any_of(open.begin(), open.end(), [&](const Stretch& s) {
    // With a WaitFor begun at 200, a call begun at 250 shows that it serves; one begun at 100
    // encloses the wait and does not.
    return s.what == W::kIdles || (s.what == W::kRunsCall && s.begin_ns >= wait_for.begin_ns);
  });
}

// What `waiter` waits for in `wait`, and who holds it; none when nobody does (the lock is held by
// no traced thread, the WaitFor serves).
std::optional<RingEdge> EdgeOf(const OpenStretches& open, const Names& names, std::uint32_t waiter,
                               const Stretch& wait) {
  // Begins as a lock edge with holder 0, meaning that none has been found, and with no time of
  // holding; the branches below fill in the rest.
  RingEdge edge{For::kLock, waiter,  names.Lane(waiter), wait.begin_ns, 0, -1,
                {},         wait.id, wait.label};
  if (wait.what == W::kWaitsForLock) {
    for (const auto& [thread, stretches] : open) {
      // The waiter's own hold of the lock is skipped, so a lock wait never points back at its own
      // thread.
      const Stretch* hold =
          thread == waiter ? nullptr : FindOpen(open, thread, W::kHoldsLock, wait.id);
      if (hold) {
        edge.holder = thread;
        edge.hold_begin_ns = hold->begin_ns;
      }
    }
    if (edge.holder == 0)
      return std::nullopt;
  } else if (wait.what == W::kWaitsForUi) {
    if (names.ui == 0)
      return std::nullopt;
    // The edge is made even if the UI thread is merely busy. That does no harm: a UI thread that
    // waits for nothing has no edge of its own, and the walk ends there.
    edge.what = For::kCall;
    edge.holder = names.ui;
    // A run still open means that the call has begun. Otherwise the time stays unset, which later
    // selects the "has not run yet" wording and the check for an ended call.
    if (const Stretch* run = FindOpen(open, names.ui, W::kRunsCall, wait.id))
      edge.hold_begin_ns = run->begin_ns;
  } else {
    if (Serves(open.at(waiter), wait))
      return std::nullopt;
    edge.what = For::kThreadEnd;
    edge.holder = static_cast<std::uint32_t>(wait.id);
  }
  edge.holder_lane = names.Lane(edge.holder);
  return edge;
}

// Whether the UI thread has ended its run of `call`, whose caller's release has not come yet.
bool CallEnded(const TraceStretches& trace, std::uint32_t ui, std::uint64_t call) {
  const auto& closed = trace.Stretches();
  // Searched from the newest back, as a call that ended just now is near the end of the list.
  return std::any_of(closed.rbegin(), closed.rend(), [&](const Stretch& s) {
    return s.what == W::kRunsCall && s.thread == ui && s.id == call;
  });
}

// The cycle that the walk from `start` runs into, from its first thread on; empty if none.
std::vector<RingEdge> CycleFrom(const std::map<std::uint32_t, RingEdge>& edges,
                                std::uint32_t start) {
  // Each thread has at most one edge, so there is a single way to walk, and it ends at a thread
  // without an edge or at one already passed. With edges 5 to 1, 1 to 3 and 3 to 1, the walk from
  // 5 returns the edges of 1 and 3: thread 5 is stuck behind the ring but not in it.
  std::vector<std::uint32_t> path;
  for (std::uint32_t at = start;;) {
    const auto seen = std::find(path.begin(), path.end(), at);
    if (seen != path.end()) {
      std::vector<RingEdge> cycle;
      for (auto it = seen; it != path.end(); ++it)
        cycle.push_back(edges.at(*it));
      return cycle;
    }
    const auto edge = edges.find(at);
    if (edge == edges.end())
      return {};
    path.push_back(at);
    at = edge->second.holder;
  }
}

// A cycle among `edges`, the UI thread's first if it is in one.
std::vector<RingEdge> AnyCycle(const std::map<std::uint32_t, RingEdge>& edges, std::uint32_t ui) {
  // The walk from the UI thread may also lead into a ring of other threads, which is returned just
  // the same.
  if (edges.contains(ui)) {
    if (auto cycle = CycleFrom(edges, ui); !cycle.empty())
      return cycle;
  }
  for (const auto& [thread, edge] : edges) {
    if (auto cycle = CycleFrom(edges, thread); !cycle.empty())
      return cycle;
  }
  return {};
}

std::string Phrase(const RingEdge& edge, const Names& names) {
  switch (edge.what) {
    case For::kLock:
      return "waits for the " + std::string(edge.label ? edge.label : "lock") + ", which " +
             names.Who(edge.holder) + " holds";
    case For::kCall:
      return edge.hold_begin_ns ? "waits in Synchronize for its call, which " +
                                      names.Who(edge.holder) + " began to run and cannot finish"
                                : "waits in Synchronize for a call that " + names.Who(edge.holder) +
                                      " has not run yet";
    case For::kThreadEnd:
      return "waits for " + names.Who(edge.holder) + " to end" +
             (edge.waiter == names.ui ? " without serving the calls" : "");
  }
  return {};
}

// Expects the UI thread's edge in front when a rule is named, because the opening words already
// speak of it.
std::string Sentence(const Ring& ring, const Names& names) {
  std::string text;
  if (ring.rule == Ring::Rule::kUiTakesNoLock)
    text = "The UI thread must never take either lock, yet it ";
  else if (ring.rule == Ring::Rule::kWaitForServes)
    text = "The UI thread's only wait for a worker must keep serving the calls, yet it ";
  for (std::size_t i = 0; i < ring.edges.size(); ++i) {
    const RingEdge& edge = ring.edges[i];
    if (i > 0)
      text += i + 1 == ring.edges.size() ? ", and " : ", ";
    // The first waiter is named only if no opening did so; after "yet it " the phrase follows
    // directly.
    if (i > 0 || text.empty())
      text += names.Who(edge.waiter) + " ";
    text += Phrase(edge, names);
  }
  text += ring.edges.size() == 2
              ? "; so neither thread can go on."
              : "; so none of these " + std::to_string(ring.edges.size()) + " threads can go on.";
  // Without an opening the text begins with a thread's name, such as "thread 7", which needs its
  // capital. The cast keeps the argument in the range that toupper accepts.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::optional<Ring> FindRing(const TraceStretches& trace, const std::vector<ThreadInfo>& threads,
                             const Roles& roles, std::int64_t now_ns) {
  // Grouped by thread, since an edge depends on the other stretches its waiter has open and on
  // those of the possible holders.
  OpenStretches open;
  for (Stretch& s : trace.Open(now_ns))
    open[s.thread].push_back(s);
  const Names names(roles, threads);
  std::map<std::uint32_t, RingEdge> edges;
  for (const auto& [thread, stretches] : open) {
    if (const Stretch* wait = InnermostWait(stretches)) {
      if (auto edge = EdgeOf(open, names, thread, *wait))
        edges.emplace(thread, *edge);
    }
  }
  // A call that the UI thread has ended waits only for its release step, which is on its way: its
  // caller is not blocked. Looked up only for a ring, as the closed stretches are many.
  for (;;) {
    std::vector<RingEdge> cycle = AnyCycle(edges, names.ui);
    if (cycle.empty())
      return std::nullopt;
    // Only a call whose run is not open can have ended, so the long search is left out for the
    // others.
    const auto ended = std::find_if(cycle.begin(), cycle.end(), [&](const RingEdge& e) {
      return e.what == For::kCall && !e.hold_begin_ns && CallEnded(trace, names.ui, e.id);
    });
    if (ended != cycle.end()) {
      // Dropping this edge breaks the ring, and the search starts again, as another ring may
      // remain. Each round removes one edge, so the loop comes to an end.
      edges.erase(ended->waiter);
      continue;
    }
    const auto ui = std::find_if(cycle.begin(), cycle.end(),
                                 [&](const RingEdge& e) { return e.waiter == names.ui; });
    Ring ring;
    if (ui != cycle.end()) {
      // Turning keeps the order of the ring, so each edge's holder is still the next edge's
      // waiter, and the rule can be read off the front edge.
      std::rotate(cycle.begin(), ui, cycle.end());
      // The UI thread waiting for a lock breaks the first rule; its other waits fall under the
      // second. A ring without the UI thread keeps the rule it was made with.
      ring.rule = cycle.front().what == For::kLock ? Ring::Rule::kUiTakesNoLock
                                                   : Ring::Rule::kWaitForServes;
    }
    ring.edges = std::move(cycle);
    ring.sentence = Sentence(ring, names);
    return ring;
  }
}

// Has to be called repeatedly: the first sight of a ring only starts the clock.
std::optional<Ring> RingWatch::Look(const TraceStretches& trace, const Batch& batch,
                                    std::int64_t now_ns) {
  // One ring is told in the life of the watch; after that the search is not even run.
  if (told_)
    return std::nullopt;
  std::optional<Ring> ring = FindRing(trace, batch.threads, roles_, now_ns);
  if (!ring) {
    // A look without a ring forgets the candidate, so a ring that comes back has to stand for the
    // full time again.
    candidate_.reset();
    return std::nullopt;
  }
  // A step by a waiter in the ring shows that it still moved, even if the edges look the same as
  // before.
  const bool stepped = std::any_of(batch.steps.begin(), batch.steps.end(), [&](const Step& step) {
    return std::any_of(ring->edges.begin(), ring->edges.end(),
                       [&](const RingEdge& edge) { return edge.waiter == step.thread; });
  });
  // A new ring, a changed one or a step restarts the time. A ring first seen at T and unchanged is
  // told at the first look from T + kStandsNs on.
  if (!candidate_ || candidate_->edges != ring->edges || stepped) {
    candidate_ = std::move(ring);
    since_ns_ = now_ns;
    return std::nullopt;
  }
  if (now_ns - since_ns_ < kStandsNs)
    return std::nullopt;
  told_ = true;
  return candidate_;
}

}  // namespace rt::trace
