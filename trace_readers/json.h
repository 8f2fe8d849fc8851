#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/trace.h"
#include "stretches.h"

namespace rt::trace {

// The trace in Chrome's trace-event format, which Perfetto UI and chrome://tracing open: a named
// track per thread (the UI thread on top), a complete slice per stretch, an instant per step that
// stands alone, and a flow arrow for each link of a wait to what released it (waits.h): the lock's
// hold, the UI thread's run of the call. Each flow is bound to its two slices by their `bind_id`,
// from the one that begins first (`flow_out`) to the other (`flow_in`), as Perfetto reads flows
// only forward in time. Times are microseconds from `origin_ns` (a Step's clock).
// `text` as a JSON string, quotes included.
std::string Quoted(std::string_view text);

// The categories (`cat`) of the slices that a flow joins: a wait and what released it.
struct FlowCategories {
  std::string_view wait;
  std::string_view release;
};
inline constexpr FlowCategories kLockFlow{"lock wait", "lock hold"};
inline constexpr FlowCategories kCallFlow{"Synchronize wait", "Synchronize run"};

std::string TraceEventJson(const std::vector<ThreadInfo>& threads, const TraceStretches& trace,
                           std::int64_t origin_ns);

}  // namespace rt::trace
