/*
 * Turns a trace's stretches and instants into one JSON text of trace events. Small helpers make
 * each event's name, category, flow binding and arguments, and a writer appends the finished event
 * to a single growing string. Thread metadata goes out first, then the slices in an order that
 * suits the flows, then the instants. Links between waits and releases are worked out once, before
 * the slices are sorted, because both the sort and the bindings read them.
 */
#include "json.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <string_view>

#include "waits.h"

namespace rt::trace {

// Bytes from 0x80 up pass through unchanged, so UTF-8 text stays as it is. The cast to unsigned
// char matters where char is signed: without it those bytes would be negative and be taken for
// control characters.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

namespace {

constexpr int kPid = 1;

// Keeps a reference to the thread list, which must outlive the writer. Events stand in the output
// in the order of the calls, so the caller does the sorting.
class Writer {
 public:
  Writer(const std::vector<ThreadInfo>& threads, std::int64_t origin_ns)
      : threads_(threads), origin_ns_(origin_ns) {}

  // A thread missing from the list still gets a readable name made of its id, such as "thread 7".
  std::string NameOf(std::uint64_t thread) const {
    for (const ThreadInfo& info : threads_) {
      if (info.id == thread)
        return info.name;
    }
    return "thread " + std::to_string(thread);
  }

  // One event: its phase, name, thread and time, then what `more` adds (",\"key\":value...").
  void Event(char ph, std::string_view name, std::uint32_t thread, std::int64_t ns,
             const std::string& more = {}) {
    char time[32];
    // Nanoseconds become microseconds with three decimals, so no nanosecond is lost in print: 2500
    // ns after the origin is written as 2.500.
    std::snprintf(time, sizeof time, "%.3f", static_cast<double>(ns - origin_ns_) / 1000);
    // The first event opens the array and later ones bring their own comma before them, so no
    // comma is left trailing at the end.
    out_ += out_.empty() ? "{\"traceEvents\":[\n" : ",\n";
    out_ += "{\"ph\":\"" + std::string(1, ph) + "\",\"name\":" + Quoted(name) +
            ",\"pid\":" + std::to_string(kPid) + ",\"tid\":" + std::to_string(thread) +
            ",\"ts\":" + time + more + "}";
  }

  void Metadata(std::string_view name, std::uint32_t thread, const std::string& args) {
    // Metadata has no moment of its own; passing the origin as its time makes `ts` 0.000.
    Event('M', name, thread, origin_ns_, ",\"args\":{" + args + "}");
  }

  // With no event written, the opening is added here, so the result is still a complete document
  // with an empty array.
  std::string Finish() { return (out_.empty() ? "{\"traceEvents\":[" : out_) + "\n]}\n"; }

 private:
  const std::vector<ThreadInfo>& threads_;
  const std::int64_t origin_ns_;
  std::string out_;
};

std::string Duration(std::int64_t ns) {
  char text[40];
  std::snprintf(text, sizeof text, ",\"dur\":%.3f", static_cast<double>(ns) / 1000);
  return text;
}

std::string NameOf(const Stretch& s, const Writer& writer) {
  using W = Stretch::What;
  const std::string label = s.label ? s.label : "";
  switch (s.what) {
    case W::kWaitsForLock:
      return "waits for the " + label;
    case W::kHoldsLock:
      return "holds the " + label;
    case W::kWaitsForUi:
      return "waits in Synchronize";
    case W::kRunsCall:
      return label == "Queue" ? "runs a queued call" : "runs a Synchronize call";
    case W::kSums:
      // Row 0 means that the row is not known, and the name then leaves out both numbers;
      // otherwise it reads like "sums row 3 (n = 12)".
      return s.row ? "sums row " + std::to_string(s.row) + " (n = " + std::to_string(s.number) + ")"
                   : "sums";
    case W::kPauses:
      return "pauses " + std::to_string(s.number) + " ms";
    case W::kRunsEvent:
      return label;
    case W::kIdles:
      return "idle";
    case W::kWaitsFor:
      return "WaitFor " + writer.NameOf(s.id);
  }
  return label;
}

std::string NameOf(const Step& step, const Writer& writer) {
  switch (step.kind) {
    case Kind::kQueues:
      return "Queue";
    case Kind::kTerminates:
      return "Terminate " + writer.NameOf(step.id);
    case Kind::kThreadEnds:
      return "thread ends";
    default:
      return step.label ? step.label : "step";
  }
}

// The category depends on the kind of stretch alone, whether or not a flow joins it. A queued call
// gets none, as nobody waits in Synchronize for it.
std::string CategoryOf(const Stretch& s) {
  using W = Stretch::What;
  std::string_view category;
  if (s.what == W::kWaitsForLock)
    category = kLockFlow.wait;
  else if (s.what == W::kHoldsLock)
    category = kLockFlow.release;
  else if (s.what == W::kWaitsForUi)
    category = kCallFlow.wait;
  else if (s.what == W::kRunsCall && s.label == std::string_view(kSynchronizeLabel))
    category = kCallFlow.release;
  return category.empty() ? std::string() : ",\"cat\":" + Quoted(category);
}

// A slice's end of a flow: its bind_id, and whether the flow leaves it or enters it.
struct FlowEnd {
  std::size_t bind_id;
  bool out;
};

// The ends of each link's flow, by stretch: out of the one that begins first, out of the wait when
// both begin together.
std::map<std::size_t, FlowEnd> FlowEndsOf(const std::vector<Stretch>& stretches) {
  // Keyed by the stretch's index in `stretches`, so the sort and the event loop can look up an end
  // without searching the links.
  std::map<std::size_t, FlowEnd> ends;
  std::size_t bind_id = 0;
  for (const WaitLink& link : WaitLinks(stretches)) {
    const bool wait_first = stretches[link.wait].begin_ns <= stretches[link.release].begin_ns;
    // The increment comes before the first use, so ids start at 1, and the next line gives the
    // same id to the other end with the opposite direction.
    ends[link.wait] = {++bind_id, wait_first};
    ends[link.release] = {bind_id, !wait_first};
  }
  return ends;
}

std::string BindingOf(const FlowEnd& end) {
  char id[32];
  // The id is written as a hexadecimal string: flow 10 becomes "0xa".
  std::snprintf(id, sizeof id, "0x%zx", end.bind_id);
  return std::string(",\"bind_id\":\"") + id +
         (end.out ? "\",\"flow_out\":true" : "\",\"flow_in\":true");
}

std::string ArgsOf(const Stretch& s) {
  std::string args = ",\"args\":{\"id\":" + std::to_string(s.id);
  if (s.what == Stretch::What::kSums) {
    args += ",\"row\":" + std::to_string(s.row) + ",\"n\":" + std::to_string(s.number) +
            ",\"pauses\":" + std::to_string(s.pauses);
  }
  return args + "}";
}

}  // namespace

std::string TraceEventJson(const std::vector<ThreadInfo>& threads, const TraceStretches& trace,
                           std::int64_t origin_ns) {
  // Collects each thread once and in ascending id. A listed thread with no stretch or instant gets
  // no track.
  std::set<std::uint32_t> seen;
  for (const Stretch& s : trace.Stretches())
    seen.insert(s.thread);
  for (const Step& step : trace.Instants())
    seen.insert(step.thread);
  Writer writer(threads, origin_ns);
  writer.Metadata("process_name", 0, "\"name\":\"Calvendra\"");
  for (std::uint32_t thread : seen) {
    const std::string name = writer.NameOf(thread);
    writer.Metadata("thread_name", thread, "\"name\":" + Quoted(name));
    // The UI thread on top, the others in the order they were made.
    const std::uint32_t order = name == kUiThreadName ? 0 : thread;
    writer.Metadata("thread_sort_index", thread, "\"sort_index\":" + std::to_string(order));
  }
  // The slices by when they begin, a flow's out before its in at the same time, as Perfetto binds a
  // flow's in only to a flow already out.
  const std::vector<Stretch>& stretches = trace.Stretches();
  const auto flow_ends = FlowEndsOf(stretches);
  const auto flows_in = [&](std::size_t i) {
    const auto end = flow_ends.find(i);
    return end != flow_ends.end() && !end->second.out;
  };
  // Sorts indices rather than stretches, because `flow_ends` is keyed by the original positions.
  std::vector<std::size_t> order(stretches.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // False sorts before true, so of two slices that begin at 500 the one without an incoming flow
    // goes first. The stable sort keeps the trace's order among those that are still equal.
    return std::pair{stretches[a].begin_ns, flows_in(a)} <
           std::pair{stretches[b].begin_ns, flows_in(b)};
  });
  for (std::size_t i : order) {
    const Stretch& s = stretches[i];
    const auto end = flow_ends.find(i);
    writer.Event('X', NameOf(s, writer), s.thread, s.begin_ns,
                 Duration(s.end_ns - s.begin_ns) + CategoryOf(s) +
                     (end == flow_ends.end() ? "" : BindingOf(end->second)) + ArgsOf(s));
  }
  // The scope "t" draws the instant on its own thread's track rather than across the process.
  for (const Step& step : trace.Instants())
    writer.Event('i', NameOf(step, writer), step.thread, step.ns, ",\"s\":\"t\"");
  return writer.Finish();
}

}  // namespace rt::trace
