/*
 * Simulates handing rows to workers greedily: a list of the times when each worker is next free
 * drives one run, and the expected figure averages that run over many random starting phases.
 * `first_asks` needs at least one entry when there are numbers.
 */
#include "greedy_ideal.h"

#include <algorithm>
#include <random>

double GreedyMakespan(const std::vector<int>& numbers, const std::vector<double>& first_asks,
                      double term_pause, double pass_pause) {
  std::vector<double> free_at = first_asks;
  double last_result = 0;
  for (const int terms : numbers) {
    // min_element takes the first of equals: the lower worker wins a tie.
    const auto worker = std::min_element(free_at.begin(), free_at.end());
    // With asks {0, 4}, rows {3, 2}, term pause 10 and pass pause 5, the results come at 30 and
    // 24, so the last row handed out need not finish last: hence the maximum.
    const double result = *worker + terms * term_pause;
    last_result = std::max(last_result, result);
    *worker = result + pass_pause;
  }
  return last_result;
}

double ExpectedGreedyMakespan(const std::vector<int>& numbers, int workers, double term_pause,
                              double pass_pause) {
  constexpr int kDraws = 20000;
  std::mt19937 generator(20240601);  // fixed: the same numbers always give the same ideal
  std::uniform_real_distribution<double> phase(0.0, pass_pause);
  std::vector<double> first_asks(workers);
  double total = 0;
  for (int draw = 0; draw < kDraws; ++draw) {
    std::generate(first_asks.begin(), first_asks.end(), [&] { return phase(generator); });
    total += GreedyMakespan(numbers, first_asks, term_pause, pass_pause);
  }
  return total / kDraws;
}
