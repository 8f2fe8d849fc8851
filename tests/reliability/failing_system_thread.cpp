/*
 * A countdown set by the test makes a chosen thread creation throw before any thread starts; the
 * other calls start a real std::thread on body.
 */
#include "failing_system_thread.h"

#include <system_error>

#include "call_countdown.h"
#include "runtime/system_thread.h"

namespace {

CallCountdown countdown;

}  // namespace

void failing_system_thread::FailCall(int call) {
  countdown.FailCall(call);
}

namespace rt {

std::thread NewSystemThread(std::function<void()> body) {
  if (countdown.Due())
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  return std::thread(std::move(body));
}

}  // namespace rt
