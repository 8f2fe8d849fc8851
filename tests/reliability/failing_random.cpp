#include "failing_random.h"

#include <random>
#include <stdexcept>

#include "runtime/conversions.h"

namespace failing_random {
namespace {

int calls_until_failure = 0;  // none is due while 0

}  // namespace

void FailCall(int call) {
  calls_until_failure = call;
}

}  // namespace failing_random

namespace rt {

std::int32_t RandomRange(std::int32_t from, std::int32_t to) {
  if (failing_random::calls_until_failure > 0 && --failing_random::calls_until_failure == 0)
    throw std::runtime_error("no random number to be had");
  static std::mt19937 generator(1);
  return std::uniform_int_distribution<std::int32_t>(from, to - 1)(generator);
}

}  // namespace rt
