#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Bounds a step that cannot bound itself, such as destroying the window, which waits for every
// worker: if the step has not finished when the limit passes, the program ends with a message
// naming it, so a hang fails the run instead of stalling it.
class Watchdog {
 public:
  Watchdog(std::string step, std::chrono::seconds limit);
  // The step has finished.
  ~Watchdog();

  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds limit);

  const std::string step_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;  // guarded by mutex_
  std::thread thread_;
};
