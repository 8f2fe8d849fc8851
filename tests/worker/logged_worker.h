#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/tthread.h"
#include "uCountThread.h"

// A worker whose handlers log, in order, every text and event they see, for the test's main
// thread to check once the worker has ended or through the bounded waits below.
//
// A log line is the text sent, or an event with the fields its handler may rely on:
// "caNeedANum Num=0", "caCountResult Num=1 Sum=1 Row=7", "caStop".
class LoggedWorker {
 public:
  // The test's part of the caNeedANum handler, run after the line is logged: it may store Num and
  // Row, clear the gate, block or throw. `request` counts the worker's requests from 1.
  using Answer = std::function<void(TCountThread& worker, int request)>;
  // Read on the worker's thread as each line is logged: a clock, or a count of the pauses taken.
  using Stamp = std::function<std::int64_t()>;

  // Starts an unarmed worker and binds its events; an empty `answer` gives nothing.
  explicit LoggedWorker(Answer answer, Stamp stamp = {});

  TCountThread* operator->() const { return worker_.get(); }

  std::vector<std::string> Lines() const;

  // The stamp of `to`'s first line less that of `from`'s first line; fails if either is missing.
  std::int64_t StampsBetween(const std::string& from, const std::string& to) const;
  // The stamps of the lines equal to `line`, in order.
  std::vector<std::int64_t> StampsOf(const std::string& line) const;

  // Waits until `line` has been logged `count` times, for at most a generous limit.
  testing::AssertionResult WaitForLine(const std::string& line, int count = 1) const;

 private:
  struct Entry {
    std::string line;
    std::int64_t stamp;
  };

  void Log(std::string line);
  void OnCountAction(TCountThread& worker, TCountAction action);

  const Answer answer_;
  const Stamp stamp_;
  int requests_ = 0;  // the worker's thread only
  mutable std::mutex mutex_;
  mutable std::condition_variable logged_;
  std::vector<Entry> entries_;  // guarded by mutex_
  // Last, so that it is stopped and waited for before what its handlers use is destroyed.
  rt::TThreadPtr<TCountThread> worker_;
};

// What the worker logs, spelled out once.
inline const std::string kAsk = "caNeedANum Num=0";
inline const std::string kStopText = "线程马上结束";
inline const std::string kStop = "caStop";
std::string ResultLine(std::int32_t num, std::int32_t sum, std::int32_t row);
// The lines of a pass that counts (the request, the number's text, the sum's text, the result),
// then `after`.
std::vector<std::string> TaskLines(std::int32_t num, std::int32_t sum, std::int32_t row,
                                   const std::vector<std::string>& after);

// A task and what it must give.
struct SumCase {
  std::int32_t num;
  std::int32_t row;
  std::int32_t sum;
  friend void PrintTo(const SumCase& c, std::ostream* out) {
    *out << "Num " << c.num << ", Row " << c.row << ", Sum " << c.sum;
  }
};

// An owner with one task: it gives `num` and `row` at the first request and clears the gate at
// the next, as the window does when no row is left.
LoggedWorker::Answer AnswerOnce(std::int32_t num, std::int32_t row);

// A test name's part for a number: "Num65536", "NumMinus1".
std::string NumName(std::int32_t num);

// Waits until `done()` holds, for at most a generous limit; `what` names it in the failure.
testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what);
