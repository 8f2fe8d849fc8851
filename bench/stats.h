#pragma once

#include <vector>

// The summaries that the timing programs print of their samples.

// The sample below which `fraction` of them lie (0.5: the median, 0.9: the 90th percentile).
double Percentile(std::vector<double> samples, double fraction);
double Median(const std::vector<double>& samples);
double Largest(const std::vector<double>& samples);

// How a figure stands against its goal, in a report's words.
const char* Verdict(bool met);
