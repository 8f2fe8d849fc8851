#include "ui_thread_time.h"

#include <algorithm>
#include <vector>

#include "stats.h"

namespace {

using rt::trace::Stretch;

// The nanoseconds of `stretches` that are the UI thread's idling inside the run.
std::int64_t IdleInside(const std::vector<Stretch>& stretches, std::uint32_t ui_thread,
                        std::int64_t begin_ns, std::int64_t end_ns) {
  std::int64_t idle = 0;
  for (const Stretch& stretch : stretches) {
    if (stretch.what != Stretch::What::kIdles || stretch.thread != ui_thread)
      continue;
    idle += std::max<std::int64_t>(
        0, std::min(stretch.end_ns, end_ns) - std::max(stretch.begin_ns, begin_ns));
  }
  return idle;
}

}  // namespace

UiThreadTime UiThreadTimeOf(const rt::trace::TraceStretches& run, std::int64_t begin_ns,
                            std::int64_t end_ns) {
  std::vector<double> waits;
  std::uint32_t ui_thread = 0;
  for (const rt::trace::Flow& flow : run.Flows()) {
    if (flow.from_ns < begin_ns || flow.from_ns >= end_ns)
      continue;
    ui_thread = flow.to_thread;
    waits.push_back(static_cast<double>(flow.to_ns - flow.from_ns) / 1e6);
  }
  if (waits.empty() || end_ns <= begin_ns)
    return {};
  // An idling still open when the trace stopped counts up to the run's end.
  const std::int64_t idle = IdleInside(run.Stretches(), ui_thread, begin_ns, end_ns) +
                            IdleInside(run.Open(end_ns), ui_thread, begin_ns, end_ns);
  return {1.0 - static_cast<double>(idle) / static_cast<double>(end_ns - begin_ns), Median(waits),
          Percentile(waits, 0.9)};
}
