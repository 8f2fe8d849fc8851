#pragma once

#include <functional>

namespace rt {

// Runs `at_end` on the calling thread when the thread ends, after its own code has returned and
// before a join on it returns; a thread's calls run in the order in which it asked for them.
//
// What a thread must undo when it ends goes here, never into the destructor of a thread-local
// object: where thread-local storage is emulated (MinGW, for Windows), a thread's storage may be
// freed before the destructors of its thread-local objects run, so such a destructor reads freed
// memory. `at_end` is kept outside that storage, and the thread-local data of the run-time layer
// stay trivially destructible.
void AtThreadEnd(std::function<void()> at_end);

}  // namespace rt
