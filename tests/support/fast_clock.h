#pragma once

#include <cstdint>

// A test program that links fast_clock instead of the real clock gets an rt::TThread::Sleep that
// turns every millisecond into a microsecond: a summation of 65536 terms takes about a second
// instead of a minute, and the pauses still block, so a polling loop does not burn a core. What
// the pauses asked for is counted, so that a test can check them instead of timing them.
namespace fast_clock {

struct Paused {
  std::int64_t pauses = 0;        // calls of rt::TThread::Sleep
  std::int64_t milliseconds = 0;  // what those calls asked for
};

// The pauses the calling thread has taken.
Paused ThisThread();

// The pauses every thread of the process has taken.
Paused AllThreads();

}  // namespace fast_clock
