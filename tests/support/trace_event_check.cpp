/*
 * Parses a trace document and walks its events once in file order, collecting a line of text for
 * each rule broken, so one run can show several faults. What an event shows by itself is judged at
 * once; what depends on the others, such as open slices, thread names and both kinds of flow, is
 * gathered in maps and sets keyed by thread or flow id and judged after the last event. Hence
 * every event must go in, in order, before the single call that closes the check and hands over
 * the list.
 */
#include "trace_event_check.h"

#include <map>
#include <set>
#include <utility>

#include "json.h"
#include "trace_readers/json.h"

namespace {

using Thread = std::pair<double, double>;  // pid, tid

// The two ends of a flow drawn by s and f events. A repeated end overwrites its time, so the times
// mean something only when both counts are 1, which Finish checks first.
struct Flow {
  int starts = 0;
  int finishes = 0;
  double start_ts = 0;
  double finish_ts = 0;
};

// One end of a flow bound to a slice by its bind_id.
struct BoundEnd {
  std::size_t index;  // the event's
  double ts;
  Thread thread;
  std::string category;
  std::string id;  // args.id: the lock or the call of the slice
};

// Lists rather than single ends, so that a duplicate or missing end shows in the sizes; CheckBound
// takes the fronts only once each list holds exactly one.
struct BoundFlow {
  std::vector<BoundEnd> outs;
  std::vector<BoundEnd> ins;
};

// Whether a flow joins a wait to what released it: a lock's wait and a hold of the same lock on
// another thread, or a Synchronize wait and the UI thread's run of the same call.
bool JoinsAWaitToItsRelease(const BoundEnd& a, const BoundEnd& b) {
  bool known = false;
  for (const rt::trace::FlowCategories& ends : {rt::trace::kLockFlow, rt::trace::kCallFlow}) {
    known = known || (a.category == ends.wait && b.category == ends.release) ||
            (a.category == ends.release && b.category == ends.wait);
  }
  // Two slices without an id would compare equal, hence the test for empty.
  return known && a.thread != b.thread && !a.id.empty() && a.id == b.id;
}

// A string as it is, a number through std::to_string, so 7 becomes "7.000000" and differs from the
// string "7". Null or a value of another type gives an empty string, which the callers take as
// absent.
std::string Text(const json::Value* value) {
  if (!value)
    return {};
  if (value->AsString())
    return *value->AsString();
  return value->AsNumber() ? std::to_string(*value->AsNumber()) : std::string();
}

class Checker {
 public:
  void Event(std::size_t index, const json::Value& event) {
    const auto* ph = event.Member("ph") ? event.Member("ph")->AsString() : nullptr;
    const double* ts = Number(event, "ts");
    const double* pid = Number(event, "pid");
    const double* tid = Number(event, "tid");
    if (!ph || !ts || !pid || !tid) {
      Problem("event " + std::to_string(index) + " lacks ph, ts, pid or tid");
      return;
    }
    // The pair's ordering makes it a key for the maps and sets, so equal tids in two processes
    // stay apart.
    const Thread thread{*pid, *tid};
    const std::string* name = event.Member("name") ? event.Member("name")->AsString() : nullptr;
    if (*ph == "M") {
      const json::Value* args = event.Member("args");
      if (name && *name == "thread_name" && args && args->Member("name") &&
          args->Member("name")->AsString())
        named_.insert(thread);
      // Metadata returns before the thread counts as used: a thread that is named but has no
      // events is no problem.
      return;
    }
    used_.insert(thread);
    if (*ph == "B") {
      open_[thread].push_back(name ? *name : "");
    } else if (*ph == "E") {
      // B and E pair by their order in the file, not by ts, with one stack for each thread. An E
      // on an empty stack is reported and pops nothing, as pop_back on an empty vector is
      // undefined.
      if (open_[thread].empty())
        Problem("event " + std::to_string(index) + ": E without its B");
      else
        open_[thread].pop_back();
    } else if (*ph == "X") {
      const double* dur = Number(event, "dur");
      if (!dur || *dur < 0)
        Problem("event " + std::to_string(index) + ": X without a duration");
    } else if (*ph == "s" || *ph == "f") {
      FlowEvent(index, event, *ph == "s", *ts);
    }
    // Only slices can carry a bind_id here, and a B is bound by its own time and args, not by
    // those of its E.
    if (*ph == "X" || *ph == "B")
      BoundFlowEnd(index, event, *ts, thread);
  }

  // Call it once, after the last Event: it moves the list out of the checker.
  std::vector<std::string> Finish() {
    for (const auto& [thread, open] : open_) {
      if (!open.empty())
        Problem("thread " + Name(thread) + ": B \"" + open.back() + "\" never ends");
    }
    // Left until the end because a thread_name event may come after the events of its thread.
    for (const Thread& thread : used_) {
      if (!named_.contains(thread))
        Problem("thread " + Name(thread) + " has no thread_name");
    }
    for (const auto& [id, flow] : flows_) {
      if (flow.starts != 1 || flow.finishes != 1)
        Problem("flow " + id + ": " + std::to_string(flow.starts) + " starts, " +
                std::to_string(flow.finishes) + " finishes");
      else if (flow.finish_ts < flow.start_ts)
        Problem("flow " + id + " finishes before it starts");
    }
    for (const auto& [id, flow] : bound_)
      CheckBound(id, flow);
    return std::move(problems_);
  }

  void Problem(std::string text) { problems_.push_back(std::move(text)); }

 private:
  static const double* Number(const json::Value& event, std::string_view key) {
    return event.Member(key) ? event.Member(key)->AsNumber() : nullptr;
  }
  static std::string Name(const Thread& thread) {
    return std::to_string(static_cast<long long>(thread.second));
  }

  void FlowEvent(std::size_t index, const json::Value& event, bool starts, double ts) {
    const json::Value* id = event.Member("id");
    if (!id || (!id->AsNumber() && !id->AsString())) {
      Problem("event " + std::to_string(index) + ": flow without an id");
      return;
    }
    // The first s or f with an id creates its entry with zero counts, so an f that comes earlier
    // in the file than its s is still matched; only their times are compared.
    Flow& flow = flows_[id->AsString() ? *id->AsString() : std::to_string(*id->AsNumber())];
    ++(starts ? flow.starts : flow.finishes);
    (starts ? flow.start_ts : flow.finish_ts) = ts;
  }

  std::map<Thread, std::vector<std::string>> open_;
  std::set<Thread> used_;
  std::set<Thread> named_;
  // A slice's bind_id with flow_out, flow_in or both.
  void BoundFlowEnd(std::size_t index, const json::Value& event, double ts, const Thread& thread) {
    const std::string bind_id = Text(event.Member("bind_id"));
    // A flag that is missing or is not a boolean counts as false.
    const auto flag = [&](std::string_view key) {
      const json::Value* value = event.Member(key);
      return value && value->AsBool() && *value->AsBool();
    };
    const bool out = flag("flow_out");
    const bool in = flag("flow_in");
    if (bind_id.empty()) {
      if (out || in)
        Problem("event " + std::to_string(index) + ": flow_in or flow_out without a bind_id");
      return;
    }
    const json::Value* args = event.Member("args");
    // An id is looked up only if there are args; otherwise it stays empty, and
    // JoinsAWaitToItsRelease then refuses the flow.
    const BoundEnd end{index, ts, thread, Text(event.Member("cat")),
                       Text(args ? args->Member("id") : nullptr)};
    if (out)
      bound_[bind_id].outs.push_back(end);
    if (in)
      bound_[bind_id].ins.push_back(end);
    if (!out && !in)
      Problem("event " + std::to_string(index) + ": bind_id without flow_in or flow_out");
  }

  // Perfetto binds a flow's in only to a flow already out: the out slice comes first in time, and
  // first in the file when both begin together.
  void CheckBound(const std::string& id, const BoundFlow& flow) {
    if (flow.outs.size() != 1 || flow.ins.size() != 1) {
      Problem("bind_id " + id + ": " + std::to_string(flow.outs.size()) + " flow_out slices, " +
              std::to_string(flow.ins.size()) + " flow_in slices");
      return;
    }
    const BoundEnd& out = flow.outs.front();
    const BoundEnd& in = flow.ins.front();
    // With equal times the file order decides: an out at index 3 and an in at index 4, both at ts
    // 5, pass, while an in at index 2 goes back in time. One slice that is both ends passes here
    // but fails the next test, as its thread is the same.
    if (in.ts < out.ts || (in.ts == out.ts && in.index < out.index))
      Problem("bind_id " + id + " goes back in time");
    else if (!JoinsAWaitToItsRelease(out, in))
      Problem("bind_id " + id + " joins \"" + out.category + "\" to \"" + in.category +
              "\", not a wait to what released it");
  }

  // Kept apart from bound_, so an s or f id equal to some bind_id does not mix the two flows.
  std::map<std::string, Flow> flows_;
  std::map<std::string, BoundFlow> bound_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> TraceEventProblems(std::string_view document) {
  const auto root = json::Parse(document);
  if (!root)
    return {"not well-formed JSON"};
  // Both forms are accepted: a bare array of events, or an object with a traceEvents member. Any
  // other root has no such member, so events is null. The pointer refers into root, which must
  // outlive the loop.
  const json::Value* events = root->AsArray() ? &*root : root->Member("traceEvents");
  if (!events || !events->AsArray())
    return {"no array of events"};
  Checker checker;
  for (std::size_t i = 0; i < events->AsArray()->size(); ++i) {
    const json::Value& event = (*events->AsArray())[i];
    if (event.AsObject())
      checker.Event(i, event);
    else
      checker.Problem("event " + std::to_string(i) + " is no object");
  }
  return checker.Finish();
}
