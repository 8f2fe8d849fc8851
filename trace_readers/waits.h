#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stretches.h"

namespace rt::trace {

// A waiting stretch joined to the stretch it waits for, whose end released it.
struct WaitLink {
  enum class For : std::uint8_t {
    kLock,      // a lock wait and the other thread's hold of that lock that let it in
    kUiThread,  // a wait in Synchronize and the UI thread's run of that call
    kQueued,  // an open wait in Synchronize whose call the UI thread has not begun: no stretch yet
  };
  For what;
  std::size_t wait;           // the waiting stretch, an index into the stretches read
  std::size_t release;        // the stretch it waited for, an index too; 0 for kQueued
  bool release_open = false;  // OpenWaitLinks: `release` counts the open stretches, not the closed
};

// Who each waiting stretch of `stretches` waited for and what released it, in the order of the
// waits. For closed stretches (TraceStretches::Stretches()): an open one, closed at "now" by
// TraceStretches::Open, was released by nothing yet. A lock wait is released by the last hold of
// that lock on another thread that ended while it waited (the release is traced before the lock is
// let go, so it ends no later than the wait); a lock wait that no traced hold ended in (the lock
// was free, or its hold began before the trace), and a Synchronize wait whose run is not among
// `stretches`, have no link. Each stretch is the end of one link at most.
std::vector<WaitLink> WaitLinks(const std::vector<Stretch>& stretches);

// Who each waiting stretch of `open` (TraceStretches::Open) waits for as things stand, in the
// order of `open`: `wait` counts `open`. A lock wait waits for the open hold of that lock on
// another thread (none if its hold began before the trace); a Synchronize wait for the UI thread's
// run of its call, open while it runs, closed (among `closed`) once it has run and the caller is
// yet to go on, or kQueued while the call waits to run.
std::vector<WaitLink> OpenWaitLinks(const std::vector<Stretch>& closed,
                                    const std::vector<Stretch>& open);

}  // namespace rt::trace
