#pragma once

#include <functional>
#include <vector>

// The calls onto the UI thread against a toolkit's own cross-thread calls, side by side in one
// run: round trips of a synchronous call, and the throughput of queued calls. Timed on a thread
// that plays the worker while the main thread runs the toolkit's loop, the two kinds taking turns
// so that machine noise hits both alike.

using Closure = std::function<void()>;

// One kind of cross-thread call, as a worker makes it.
struct CallKind {
  std::function<void(Closure)> sync;  // runs the closure on the UI thread and waits for it
  std::function<void(Closure)> post;  // leaves the closure to the UI thread
  std::function<void()> drain;        // returns once every closure posted before has run
};

// The calls onto the UI thread (runtime/ui_calls.h). The list keeps queued and synchronous calls
// in one order, so its drain is a final synchronous call.
CallKind OurCalls();

struct CallSamples {
  std::vector<double> ours;
  std::vector<double> peer;
};

struct CallFigures {
  CallSamples round_trip_us;
  CallSamples calls_per_second;
};

// Worker side, while the UI thread runs its loop.
CallFigures TimeCalls(const CallKind& ours, const CallKind& peer);

// What ours should reach against the peer, as ratios of the medians (ours / the peer's).
struct CallGoals {
  double round_trip_at_most = 1.10;
  double throughput_at_least = 5.0;
};

// The figures against their goals, the peer's two kinds of call named as given.
void PrintCallFigures(const CallFigures& figures, const char* peer_sync, const char* peer_post,
                      CallGoals goals = {});
