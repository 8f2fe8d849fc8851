#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "roles.h"
#include "runtime/trace.h"
#include "stretches.h"

namespace rt::trace {

// One wait of a ring: a thread that waits, what it waits for, and the thread that holds it.
struct RingEdge {
  enum class For : std::uint8_t {
    kLock,       // id, label: the lock; the holder holds it
    kCall,       // id: the caller's Synchronize call, which only the UI thread (the holder) runs
    kThreadEnd,  // a WaitFor that serves no calls; the holder is the thread waited for
  };
  For what;
  std::uint32_t waiter;
  int waiter_lane;  // as the view's lanes: 0 the UI thread, k worker k, -1 none
  std::int64_t wait_begin_ns;
  std::uint32_t holder;
  int holder_lane;
  // kLock: the holder's hold; kCall: the UI thread's run of the call, once begun; else none.
  std::optional<std::int64_t> hold_begin_ns;
  std::uint64_t id = 0;
  const char* label = nullptr;
  bool operator==(const RingEdge&) const = default;
};

// A ring of waits: each edge's holder waits in the next edge, and the last's in the first, so no
// thread of it can go on.
struct Ring {
  // The rule of the program that the ring broke, from the UI thread's wait in it.
  enum class Rule : std::uint8_t {
    kUiTakesNoLock,  // the UI thread waits for a lock: it never takes either
    kWaitForServes,  // the UI thread waits for a worker's end without serving the calls
    kNone,           // the UI thread is not in the ring
  };
  std::vector<RingEdge> edges;  // the UI thread's wait first, if it is in the ring
  Rule rule = Rule::kNone;
  std::string sentence;  // the rule broken and why no thread can go on, in English
};

// The ring among the stretches of `trace` open at `now_ns`, if there is one. A thread waits in its
// innermost open wait: for a lock that another thread holds; in Synchronize for a call that the UI
// thread has not ended yet; in a WaitFor with no idle stretch and no call of its own inside it (a
// WaitFor that serves the calls is not blocked). `threads` names the UI thread and the workers,
// with `roles`.
std::optional<Ring> FindRing(const TraceStretches& trace, const std::vector<ThreadInfo>& threads,
                             const Roles& roles, std::int64_t now_ns);

// A ring as it stands across drains. A drained trace may lag a step behind its threads, so a ring
// that is only read once may be a moment between two steps: it counts once it has stood unchanged,
// with no new step from its threads, for kStandsNs or more between two looks.
class RingWatch {
 public:
  static constexpr std::int64_t kStandsNs = 250'000'000;

  explicit RingWatch(const Roles& roles) : roles_(roles) {}

  // After each drain, with the batch just added to `trace` (so that its steps are in `trace`).
  // Returns the ring at the look at which it has stood, and only then.
  std::optional<Ring> Look(const TraceStretches& trace, const Batch& batch, std::int64_t now_ns);

 private:
  Roles roles_;
  std::optional<Ring> candidate_;
  std::int64_t since_ns_ = 0;
  bool told_ = false;
};

}  // namespace rt::trace
