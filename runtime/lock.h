#pragma once

#include <cstdint>
#include <mutex>

#include "trace.h"

namespace rt {

// A mutex with a name, which reports to the trace who waits for it, who holds it and when it is
// let go. Taken and left through std::lock_guard or std::unique_lock, like std::mutex.
class TLock {
 public:
  // `name` must have static storage, as a string literal has: the trace keeps the pointer.
  explicit TLock(const char* name) : name_(name), id_(trace::NewLockId()) {}
  TLock(const TLock&) = delete;
  TLock& operator=(const TLock&) = delete;

  void lock() {
    if (!trace::On()) {
      mutex_.lock();
      return;
    }
    trace::Write(trace::Kind::kLockWaits, {.id = id_, .label = name_});
    mutex_.lock();
    trace::Write(trace::Kind::kLockHeld, {.id = id_, .label = name_});
  }

  // The release is noted before the mutex is let go, so that no two holds overlap in the trace.
  void unlock() {
    trace::Note(trace::Kind::kLockReleased, {.id = id_, .label = name_});
    mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  const char* const name_;
  const std::uint64_t id_;
};

}  // namespace rt
