/*
 * A second thread waits beside the guarded step; the destructor wakes and joins it, otherwise it
 * aborts the process.
 */
#include "watchdog.h"

#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog(std::string step, std::chrono::seconds limit)
    : step_(std::move(step)), thread_([this, limit] { Watch(limit); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  finished_.notify_one();
  thread_.join();
}

void Watchdog::Watch(std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  // The predicate ignores spurious wakeups and notices a done_ set before the wait began.
  if (finished_.wait_for(lock, limit, [this] { return done_; }))
    return;
  std::fprintf(stderr, "FAIL: %s did not finish within %lld s: it hangs\n", step_.c_str(),
               static_cast<long long>(limit.count()));
  std::abort();
}
