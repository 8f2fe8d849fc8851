#include "json.h"

#include <cstdio>
#include <set>
#include <string_view>

namespace rt::trace {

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

class Writer {
 public:
  Writer(const std::vector<ThreadInfo>& threads, std::int64_t origin_ns)
      : threads_(threads), origin_ns_(origin_ns) {}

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
    std::snprintf(time, sizeof time, "%.3f", static_cast<double>(ns - origin_ns_) / 1000);
    out_ += out_.empty() ? "{\"traceEvents\":[\n" : ",\n";
    out_ += "{\"ph\":\"" + std::string(1, ph) + "\",\"name\":" + Quoted(name) +
            ",\"pid\":" + std::to_string(kPid) + ",\"tid\":" + std::to_string(thread) +
            ",\"ts\":" + time + more + "}";
  }

  void Metadata(std::string_view name, std::uint32_t thread, const std::string& args) {
    Event('M', name, thread, origin_ns_, ",\"args\":{" + args + "}");
  }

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
  for (const Stretch& s : trace.Stretches())
    writer.Event('X', NameOf(s, writer), s.thread, s.begin_ns,
                 Duration(s.end_ns - s.begin_ns) + ArgsOf(s));
  for (const Step& step : trace.Instants())
    writer.Event('i', NameOf(step, writer), step.thread, step.ns, ",\"s\":\"t\"");
  int flow_id = 0;
  for (const Flow& flow : trace.Flows()) {
    const std::string id = ",\"cat\":\"call\",\"id\":" + std::to_string(++flow_id);
    writer.Event('s', "Synchronize", flow.from_thread, flow.from_ns, id);
    writer.Event('f', "Synchronize", flow.to_thread, flow.to_ns, id + ",\"bp\":\"e\"");
  }
  return writer.Finish();
}

}  // namespace rt::trace
