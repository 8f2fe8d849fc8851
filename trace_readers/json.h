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
// stands alone, and a flow arrow from each Synchronize to the UI thread's run of it. Times are
// microseconds from `origin_ns` (a Step's clock).
// `text` as a JSON string, quotes included.
std::string Quoted(std::string_view text);

std::string TraceEventJson(const std::vector<ThreadInfo>& threads, const TraceStretches& trace,
                           std::int64_t origin_ns);

}  // namespace rt::trace
