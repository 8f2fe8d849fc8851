// The process's pseudo-random generator. In a file of its own, so that a test program can link a
// generator of its own in its place, as it links a clock of its own in place of real_clock.cpp.
#include <chrono>
#include <random>

#include "conversions.h"

namespace rt {

std::int32_t RandomRange(std::int32_t from, std::int32_t to) {
  static std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<std::int32_t>(from, to - 1)(generator);
}

}  // namespace rt
