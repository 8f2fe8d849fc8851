#pragma once

#include <chrono>
#include <optional>
#include <string>

// The one line that a start-up program prints for the start-up benchmark, and its reading.
// Times are read on the steady clock, which all processes of the machine share, so the launching
// program can measure from the moment it launched.
struct StartUpReport {
  std::chrono::steady_clock::time_point main_entry;
  std::chrono::steady_clock::time_point first_frame;
  long peak_rss_kb = 0;  // the process's largest resident set so far
};

// Prints the report with the process's peak memory as of now, and returns the exit code for
// main: 1, with a message, if no frame was painted.
int PrintStartUpReport(std::chrono::steady_clock::time_point main_entry,
                       std::optional<std::chrono::steady_clock::time_point> first_frame);

std::optional<StartUpReport> ParseStartUpReport(const std::string& output);
