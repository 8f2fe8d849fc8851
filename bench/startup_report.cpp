/*
 * Prints a start-up program's figures as one line and parses them back through the same format
 * string. Time points cross as integer nanosecond counts and become time points again on reading.
 */
#include "startup_report.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Serves printf and sscanf alike, so its conversions must mean the same to both; the line's
// newline is printed apart.
constexpr const char* kFormat =
    "startup-report main_entry_ns=%lld first_frame_ns=%lld peak_rss_kb=%ld";

long long Nanoseconds(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

Clock::time_point FromNanoseconds(long long nanoseconds) {
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)));
}

}  // namespace

int PrintStartUpReport(Clock::time_point main_entry, std::optional<Clock::time_point> first_frame) {
  if (!first_frame) {
    std::fprintf(stderr, "start-up program: the window painted no frame\n");
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // ru_maxrss is in kilobytes on Linux
  std::printf(kFormat, Nanoseconds(main_entry), Nanoseconds(*first_frame), usage.ru_maxrss);
  std::printf("\n");
  return 0;
}

std::optional<StartUpReport> ParseStartUpReport(const std::string& output) {
  long long main_entry = 0;
  long long first_frame = 0;
  long peak_rss_kb = 0;
  // All three fields must convert. Matching begins at the first character, so output with anything
  // ahead of the prefix is refused too.
  if (std::sscanf(output.c_str(), kFormat, &main_entry, &first_frame, &peak_rss_kb) != 3)
    return std::nullopt;
  return StartUpReport{FromNanoseconds(main_entry), FromNanoseconds(first_frame), peak_rss_kb};
}
