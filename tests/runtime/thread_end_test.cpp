#include "runtime/thread_end.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What one call at a thread's end saw.
struct EndCall {
  int thread;
  int order;
  std::string payload;  // as the call carried it
  bool on_its_thread;   // ran on the thread that asked for it
  bool after_its_code;  // the thread's code had returned
};

// Enough threads that calls kept in a thread-local object would show it in most runs of the
// Windows build: there, where thread-local storage is emulated, such an object's destructor found
// its first member overwritten in about one thread in four (measured under Wine).
constexpr int kRounds = 64;
constexpr int kThreadsPerRound = 4;  // the browser build's pool of threads is small

std::string Payload(int thread, int order) {
  return "thread " + std::to_string(thread) + ", call " + std::to_string(order) +
         std::string(48, '.');
}

// Each thread's calls run when it ends, on that thread, after its code and before the join
// returns, in the order asked, with what they carry intact.
TEST(AtThreadEnd, RunsEachThreadsCallsAsItEnds) {
  std::mutex mutex;
  std::vector<EndCall> seen;  // guarded by mutex
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreadsPerRound; ++i) {
      const int thread = round * kThreadsPerRound + i;
      threads.emplace_back([&, thread] {
        const auto me = std::this_thread::get_id();
        const auto code_done = std::make_shared<std::atomic<bool>>(false);
        for (int order = 0; order < 2; ++order) {
          rt::AtThreadEnd([&, thread, order, me, code_done, payload = Payload(thread, order)] {
            std::lock_guard lock(mutex);
            seen.push_back(
                {thread, order, payload, std::this_thread::get_id() == me, code_done->load()});
          });
        }
        code_done->store(true);
      });
    }
    for (auto& thread : threads)
      thread.join();
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), std::size_t{2 * kRounds * kThreadsPerRound});
  std::vector<int> next_order(kRounds * kThreadsPerRound, 0);
  for (const EndCall& call : seen) {
    SCOPED_TRACE(Payload(call.thread, call.order));
    EXPECT_EQ(call.order, next_order[call.thread]++);
    EXPECT_EQ(call.payload, Payload(call.thread, call.order));
    EXPECT_TRUE(call.on_its_thread);
    EXPECT_TRUE(call.after_its_code);
  }
}

}  // namespace
