/*
 * Runs a worker whose texts and events become stamped log lines, appended under a mutex on the
 * worker's thread and copied out, or waited for through a condition variable, by the test's
 * thread. An optional answer plays the owner's part at each request. The expected lines are built
 * by the same formatter as the logged ones, so the two cannot drift apart in spelling.
 */
#include "logged_worker.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <utility>

#include "runtime/conversions.h"

namespace {

// Far above what any wait here needs, even under ThreadSanitizer, yet well inside the watchdog's
// limit, so that a wait that fails says which line it missed.
constexpr std::chrono::seconds kWaitLimit{30};

std::string FieldLine(const char* event,
                      std::initializer_list<std::pair<const char*, int>> fields) {
  std::string line = event;
  for (const auto& [name, value] : fields)
    line += std::string(" ") + name + "=" + std::to_string(value);
  return line;
}

}  // namespace

// The worker exists before its handlers are bound. That loses nothing, because an unarmed worker
// sends no event until the test arms or terminates it.
LoggedWorker::LoggedWorker(Answer answer, Stamp stamp)
    : answer_(std::move(answer)), stamp_(std::move(stamp)), worker_(TCountThread::Create()) {
  worker_->SetOnMsg([this](rt::String text) { Log(rt::ToUtf8(text)); });
  worker_->SetOnCountAction(
      [this](TCountThread* sender, TCountAction action) { OnCountAction(*sender, action); });
}

void LoggedWorker::OnCountAction(TCountThread& worker, TCountAction action) {
  switch (action) {
    case caNeedANum:
      // Logged before the answer runs, so the line shows Num as the worker left it, and an answer
      // that blocks or throws still leaves its request in the log.
      Log(FieldLine("caNeedANum", {{"Num", worker.Num}}));
      if (answer_)
        answer_(worker, ++requests_);
      break;
    case caCountResult:
      Log(ResultLine(worker.Num, worker.Sum, worker.Row));
      break;
    case caStop:
      Log(kStop);
      break;
  }
}

void LoggedWorker::Log(std::string line) {
  // The stamp is taken on the logging thread, before the lock, so the test's callback never runs
  // with the mutex held.
  const std::int64_t stamp = stamp_ ? stamp_() : 0;
  {
    std::lock_guard lock(mutex_);
    entries_.push_back({std::move(line), stamp});
  }
  logged_.notify_all();
}

std::vector<std::string> LoggedWorker::Lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& entry : entries_)
    lines.push_back(entry.line);
  return lines;
}

std::vector<std::int64_t> LoggedWorker::StampsOf(const std::string& line) const {
  std::lock_guard lock(mutex_);
  std::vector<std::int64_t> stamps;
  for (const auto& entry : entries_) {
    if (entry.line == line)
      stamps.push_back(entry.stamp);
  }
  return stamps;
}

// StampsOf takes the mutex, which is not recursive, so it must not be held here. With requests
// stamped 0 and 51 and the result stamped 50, request to result gives 50.
std::int64_t LoggedWorker::StampsBetween(const std::string& from, const std::string& to) const {
  const auto from_stamps = StampsOf(from);
  const auto to_stamps = StampsOf(to);
  EXPECT_FALSE(from_stamps.empty()) << "no line " << from;
  EXPECT_FALSE(to_stamps.empty()) << "no line " << to;
  if (from_stamps.empty() || to_stamps.empty())
    return -1;
  return to_stamps.front() - from_stamps.front();
}

testing::AssertionResult LoggedWorker::WaitForLine(const std::string& line, int count) const {
  std::unique_lock lock(mutex_);
  // Evaluated under the lock and before the first sleep, so lines logged earlier count too. More
  // than `count` matches also pass, since an idle worker may keep asking.
  const auto logged = [&] {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& entry) { return entry.line == line; }) >= count;
  };
  if (logged_.wait_for(lock, kWaitLimit, logged))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << line << "\" not logged " << count
                                     << " times within " << kWaitLimit.count() << " s";
}

std::string ResultLine(std::int32_t num, std::int32_t sum, std::int32_t row) {
  return FieldLine("caCountResult", {{"Num", num}, {"Sum", sum}, {"Row", row}});
}

std::vector<std::string> TaskLines(std::int32_t num, std::int32_t sum, std::int32_t row,
                                   const std::vector<std::string>& after) {
  std::vector<std::string> lines{kAsk, "N:" + std::to_string(num),
                                 "N的累加和为:" + std::to_string(sum), ResultLine(num, sum, row)};
  lines.insert(lines.end(), after.begin(), after.end());
  return lines;
}

LoggedWorker::Answer AnswerOnce(std::int32_t num, std::int32_t row) {
  return [num, row](TCountThread& worker, int request) {
    if (request == 1) {
      worker.Num = num;
      worker.Row = row;
    } else {
      // Num is 0 again by the second request, so clearing the gate without a new number ends the
      // requests at exactly two.
      worker.AllowedCount = false;
    }
  };
}

std::string NumName(std::int32_t num) {
  const std::string digits = std::to_string(num);
  // Test names cannot hold a minus sign. Cutting it from the text rather than negating also works
  // for the lowest int32, whose negation would overflow.
  return num < 0 ? "NumMinus" + digits.substr(1) : "Num" + digits;
}

testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  // Checked before the deadline, so a condition that already holds succeeds without sleeping.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return testing::AssertionFailure() << what << ": not within " << kWaitLimit.count() << " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return testing::AssertionSuccess();
}
