// GoogleTest's main with a watchdog. Waits that a test cannot bound itself, such as freeing a
// worker (which waits for its thread to end), are bounded here: a test that runs longer than
// kLimit ends the program with its name, so a hang fails the run instead of stalling it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr std::chrono::seconds kLimit{60};

class Watchdog : public testing::EmptyTestEventListener {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}

  ~Watchdog() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }

 private:
  using Clock = std::chrono::steady_clock;

  void OnTestStart(const testing::TestInfo& test) override {
    {
      std::lock_guard lock(mutex_);
      test_ = std::string(test.test_suite_name()) + "." + test.name();
      deadline_ = Clock::now() + kLimit;
    }
    changed_.notify_one();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    {
      std::lock_guard lock(mutex_);
      test_.clear();
    }
    changed_.notify_one();
  }

  void Watch() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
      if (test_.empty()) {
        changed_.wait(lock);
        continue;
      }
      if (Clock::now() >= deadline_) {
        std::fprintf(stderr, "%s did not end within %lld s: it hangs\n", test_.c_str(),
                     static_cast<long long>(kLimit.count()));
        std::abort();
      }
      changed_.wait_until(lock, deadline_);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string test_;  // the running test, empty between tests; guarded by mutex_
  Clock::time_point deadline_;
  bool quit_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  auto watchdog = std::make_unique<Watchdog>();
  auto& listeners = testing::UnitTest::GetInstance()->listeners();
  listeners.Append(watchdog.get());
  const int result = RUN_ALL_TESTS();
  // Taken back from GoogleTest, which would own it, so that its thread ends here.
  listeners.Release(watchdog.get());
  return result;
}
