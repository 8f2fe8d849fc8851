// The trace's buffers: what each thread writes reaches the reader once, in order, while the reader
// drains as the threads write, across the buffers' chunks; each batch comes in the order of its
// times; nothing is written while nobody listens.
#include "runtime/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using rt::trace::Kind;

constexpr int kWriters = 3;
constexpr int kStepsEach = 5000;  // several chunks each

TEST(Trace, everyStepReachesTheReaderOnceInOrder) {
  rt::trace::Start();
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      rt::trace::NameThisThread("writer " + std::to_string(w));
      for (int i = 0; i < kStepsEach; ++i)
        rt::trace::Note(Kind::kCellWritten, {.row = w, .number = i});
    });
  }
  std::vector<rt::trace::Step> steps;
  std::vector<rt::trace::ThreadInfo> threads;
  const auto drain = [&] {
    auto batch = rt::trace::Drain();
    for (std::size_t i = 1; i < batch.steps.size(); ++i)
      EXPECT_LE(batch.steps[i - 1].ns, batch.steps[i].ns);
    steps.insert(steps.end(), batch.steps.begin(), batch.steps.end());
    threads = batch.threads;
  };
  // Drains while they write, then once more after they have ended and their buffers may go.
  while (steps.size() < std::size_t{kWriters} * kStepsEach)
    drain();
  for (auto& writer : writers)
    writer.join();
  drain();
  rt::trace::Stop();

  std::map<std::uint32_t, int> next;  // by thread: the number its next step must carry
  std::map<std::uint32_t, int> writer_of;
  for (const auto& step : steps) {
    ASSERT_EQ(step.kind, Kind::kCellWritten);
    writer_of[step.thread] = step.row;
    EXPECT_EQ(step.number, next[step.thread]++) << "writer " << step.row;
  }
  ASSERT_EQ(next.size(), std::size_t{kWriters});
  for (const auto& [thread, count] : next) {
    EXPECT_EQ(count, kStepsEach);
    const std::uint32_t id = thread;  // the browser build's compiler cannot capture a binding
    const auto info =
        std::find_if(threads.begin(), threads.end(), [id](const auto& t) { return t.id == id; });
    ASSERT_NE(info, threads.end());
    EXPECT_EQ(info->name, "writer " + std::to_string(writer_of[thread]));
  }
}

TEST(Trace, nothingIsWrittenWhileNobodyListens) {
  rt::trace::Start();
  rt::trace::Stop();
  std::thread([] { rt::trace::Note(Kind::kCellWritten); }).join();
  rt::trace::Note(Kind::kCellWritten);
  EXPECT_EQ(rt::trace::NoteNewCall(Kind::kQueues), 0u);
  EXPECT_TRUE(rt::trace::Drain().steps.empty());
}

}  // namespace
