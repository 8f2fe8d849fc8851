#pragma once

#include <vector>

// The shortest run the window could make of its numbers if nothing took time but the workers'
// pauses. Each worker asks for the next row, in row order, as soon as it is free (ties go to the
// lower worker); a row of n terms takes n term pauses; the worker's pass pause follows every
// result before it asks again. Times are in milliseconds from the start command.

// The time of the last result, given each worker's first ask.
double GreedyMakespan(const std::vector<int>& numbers, const std::vector<double>& first_asks,
                      double term_pause, double pass_pause);

// The mean of GreedyMakespan when each of `workers` first asks at a moment drawn uniformly from
// one pass pause: an unarmed worker may be anywhere in its pause when the button is pressed.
double ExpectedGreedyMakespan(const std::vector<int>& numbers, int workers, double term_pause,
                              double pass_pause);
