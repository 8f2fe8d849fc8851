/*
 * Takes the place of the runtime's random draw at link time; one countdown, set by the test,
 * decides which call throws.
 */
#include "failing_random.h"

#include <random>
#include <stdexcept>

#include "call_countdown.h"
#include "runtime/conversions.h"

namespace {

CallCountdown countdown;

}  // namespace

void failing_random::FailCall(int call) {
  countdown.FailCall(call);
}

namespace rt {

std::int32_t RandomRange(std::int32_t from, std::int32_t to) {
  if (countdown.Due())
    throw std::runtime_error("no random number to be had");
  static std::mt19937 generator(1);
  // The distribution includes both ends, hence to - 1: 100 and 110 draw 100 to 109. from must be
  // below to.
  return std::uniform_int_distribution<std::int32_t>(from, to - 1)(generator);
}

}  // namespace rt
