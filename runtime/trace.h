#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// A trace of the program's own steps: who waits for which lock, who waits for the UI thread and
// what the UI thread runs meanwhile, who pauses. The run-time layer reports most of them: the
// thread class (its pauses, its end, Terminate and WaitFor), the lock, the calls onto the UI
// thread. The toolkit-neutral grid (ui/controls.cpp) adds its cells read and written, each
// toolkit's event loop when the UI thread idles, and a listener may note the events it wants
// seen (the timeline's recorder, bench/timeline_record.cpp, notes Qt's repaints). The program
// itself reports nothing; what is read from a trace lives apart (trace_readers/).
//
// Each thread writes into a buffer of its own, which no other thread writes, so recording takes
// no lock that threads share. A reader (the UI thread, once per frame, or a test) collects what
// every thread has written with Drain. While nobody listens, a step costs one relaxed load.
namespace rt::trace {

// What a step says. Most come in pairs on one thread: the first opens a stretch, the second
// closes it (TraceStretches pairs them).
enum class Kind : std::uint8_t {
  kLockWaits,      // id and label: the lock
  kLockHeld,       //   ... has it
  kLockReleased,   //   ... lets it go
  kSyncWaits,      // id: the call; the caller waits in Synchronize
  kSyncReleased,   //   ... the call has run
  kQueues,         // id: the call; handed to the UI thread without waiting
  kPauseBegins,    // number: the milliseconds asked for
  kPauseEnds,      //
  kCallBegins,     // UI thread; id: the call; label "Synchronize" or "Queue"
  kCallEnds,       //
  kEventBegins,    // UI thread: an event that a listener notes, named by the label
  kEventEnds,      //
  kIdleBegins,     // UI thread: its loop waits for something to do
  kIdleEnds,       //
  kWaitForBegins,  // id: the thread waited for
  kWaitForEnds,    //
  kTerminates,     // id: the thread asked to stop
  kThreadEnds,     // the thread's body has returned; its last step
  kCellRead,       // row, number (0 unless the text is a decimal), id: the column
  kCellWritten,    // the same
};

// Call ids carry their caller: the thread in the upper half, a count of its calls in the lower.
inline std::uint32_t CallerOf(std::uint64_t call) {
  return static_cast<std::uint32_t>(call >> 32);
}

struct Step {
  std::int64_t ns = 0;  // steady clock, since its epoch
  Kind kind = Kind::kLockWaits;
  std::uint32_t thread = 0;  // ThreadInfo::id; ids start at 1
  std::int32_t row = 0;
  std::int32_t number = 0;
  std::uint64_t id = 0;         // a call, a lock, a thread, a column: see Kind
  const char* label = nullptr;  // has static storage: a string literal
};

// What a step carries besides its kind, thread and time.
struct Args {
  std::int32_t row = 0;
  std::int32_t number = 0;
  std::uint64_t id = 0;
  const char* label = nullptr;
};

struct ThreadInfo {
  std::uint32_t id;
  std::string name;
};

namespace detail {
extern std::atomic<bool> listening;
}  // namespace detail

// Whether someone listens. Relaxed: a step that misses the start or the end by a moment is fine.
inline bool On() {
  return detail::listening.load(std::memory_order_relaxed);
}

// Writes a step on the calling thread, listening or not: for callers that have asked On already.
void Write(Kind kind, const Args& args = {});

// Writes a step if someone listens.
inline void Note(Kind kind, const Args& args = {}) {
  if (On())
    Write(kind, args);
}

// Writes a step that makes a new call, if someone listens; returns the call's id, or 0.
std::uint64_t NoteNewCall(Kind kind);

// A new id for a thread that is yet to start, and what the thread then calls first, so that its
// steps carry that id and `name`.
std::uint32_t NewThreadId();
void BindThisThread(std::uint32_t id, std::string name);
// Names the calling thread, with an id of its own.
void NameThisThread(std::string name);

// The name of the UI thread, which takes it as it becomes the UI thread (UiCalls); the trace's
// readers know that thread by it.
inline constexpr char kUiThreadName[] = "UI";

// The labels of a call's run (kCallBegins), by which the readers tell a
// Synchronize, whose caller waits, from a Queue.
inline constexpr char kSynchronizeLabel[] = "Synchronize";
inline constexpr char kQueueLabel[] = "Queue";

// A new id for a lock.
std::uint64_t NewLockId();

// Where the steps take their times from, in nanoseconds: the steady clock, unless a toolkit
// gives one that all its threads share better (the browser's threads each count from a start of
// their own, which emscripten guesses from a message's arrival). Set before anyone listens.
using Clock = std::int64_t (*)();
void SetClock(Clock clock);
// The time on that clock now, as a step written now would carry it: for a listener's own marks.
std::int64_t Now();

// Starts listening, forgetting what was recorded and not drained before; stops listening. From
// any thread, one listener at a time.
void Start();
void Stop();

struct Batch {
  // Every thread that has written a step since Start, or that was alive then and has ever written.
  std::vector<ThreadInfo> threads;
  std::vector<Step> steps;  // written since the last Drain, in the order of their times
};

// Takes what every thread has written since the last Drain. Steps of one thread keep their order
// across batches, and so do two steps of which one led to the other (a call's wait and its run).
// A step of a thread held up between taking its time and writing may still come a batch later
// than a step of another thread with a later time. From any thread, one reader at a time; it
// takes a lock that only a thread's naming, its first step and its end share.
Batch Drain();

}  // namespace rt::trace
