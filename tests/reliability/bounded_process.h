#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Runs `program` with `args` as a process of its own and waits for it, at most `limit`: one that
// has not ended by then is killed. Returns what went wrong (it did not start, it hung, it ended
// with a non-zero exit code or by a signal), nothing if it ended with exit code 0. One file per
// system: bounded_process_posix.cpp, bounded_process_win32.cpp.
std::optional<std::string> RunBounded(const std::string& program,
                                      const std::vector<std::string>& args,
                                      std::chrono::seconds limit);
