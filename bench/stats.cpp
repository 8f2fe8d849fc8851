/*
 * Reduces samples to single figures by picking one of them, never by averaging.
 */
#include "stats.h"

#include <algorithm>
#include <cstddef>

// Takes a copy because nth_element reorders it; needs at least one sample. The index rounds down:
// 10 samples at 0.5 give index 4, the fifth smallest.
double Percentile(std::vector<double> samples, double fraction) {
  const auto nth = samples.begin() +
                   static_cast<std::ptrdiff_t>(fraction * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), nth, samples.end());
  return *nth;
}

double Median(const std::vector<double>& samples) {
  return Percentile(samples, 0.5);
}

double Largest(const std::vector<double>& samples) {
  return *std::max_element(samples.begin(), samples.end());
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}
