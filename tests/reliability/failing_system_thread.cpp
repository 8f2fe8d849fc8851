#include "failing_system_thread.h"

#include <system_error>

#include "runtime/system_thread.h"

namespace failing_system_thread {
namespace {

int calls_until_failure = 0;  // none is due while 0

}  // namespace

void FailCall(int call) {
  calls_until_failure = call;
}

}  // namespace failing_system_thread

namespace rt {

std::thread NewSystemThread(std::function<void()> body) {
  if (failing_system_thread::calls_until_failure > 0 &&
      --failing_system_thread::calls_until_failure == 0)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  return std::thread(std::move(body));
}

}  // namespace rt
