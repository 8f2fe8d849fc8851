#pragma once

#include <functional>
#include <thread>

namespace rt {

// Creates the system thread that runs `body`, or throws std::system_error when the system cannot
// create one. In a file of its own, so that a test program can link one that fails on demand in
// its place, as it links a clock of its own in place of real_clock.cpp.
std::thread NewSystemThread(std::function<void()> body);

}  // namespace rt
