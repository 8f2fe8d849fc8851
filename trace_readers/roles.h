#pragma once

#include <string_view>

namespace rt::trace {

// The parts that the program's locks and threads play, by the names they carry in the trace. The
// readers know no such name themselves: the program gives them, from where it names its locks and
// its workers, so that a lock or a thread renamed there is still read right.
struct Roles {
  std::string_view
      hand_out_lock;             // a worker waits for it to ask for a row, and holds it to get one
  std::string_view result_lock;  // a worker posts its result under it
  std::string_view worker_prefix;  // a worker's name: this, then its number from 1
};

// The number of the worker named `name`, from 1; 0 when `name` is no worker's.
int WorkerNumber(const Roles& roles, std::string_view name);

// The lane of the view of the threads that the thread named `name` has: 0 for the UI thread, k
// for worker k, -1 for any other thread.
int LaneOfName(const Roles& roles, std::string_view name);

}  // namespace rt::trace
