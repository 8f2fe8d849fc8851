#include "runtime/ui_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "runtime/conversions.h"
#include "ui_thread_fixture.h"

namespace {

using rt::UiCalls;

class UiCallsTest : public UiThreadTest {
 protected:
  // Runs pending calls on this, the UI thread, until `count` calls have recorded themselves.
  void ServeUntilRan(std::size_t count) {
    UiCalls::Instance().ServeUntil([&] { return ran_.size() >= count; });
  }

  std::vector<std::string> ran_;  // UI thread only: what the calls recorded, in their order
};

// Runs pending calls until `values` has `count` entries; the calls add them on the UI thread.
void ServeUntilSize(const std::vector<int>& values, std::size_t count) {
  UiCalls::Instance().ServeUntil([&] { return values.size() >= count; });
}

std::vector<int> Ascending(int count) {
  std::vector<int> values(count);
  std::iota(values.begin(), values.end(), 0);
  return values;
}

// A thread joined when it goes out of scope, as std::jthread is, which the standard library of
// the browser build does not have yet.
class JoinedThread {
 public:
  explicit JoinedThread(std::function<void()> body) : thread_(std::move(body)) {}
  JoinedThread(JoinedThread&&) = default;
  JoinedThread& operator=(JoinedThread&&) = delete;
  ~JoinedThread() {
    if (thread_.joinable())
      thread_.join();
  }
  void join() { thread_.join(); }

 private:
  std::thread thread_;
};

// Makes a thread's n-th call: the kinds are mixed, with runs of each.
void MakeCall(int n, rt::Closure call) {
  if (n % 3 == 0 || n % 7 == 0)
    UiCalls::Instance().Synchronize(nullptr, std::move(call));
  else
    UiCalls::Instance().Queue(nullptr, std::move(call));
}

constexpr int kThreads = 4;
constexpr int kCallsPerThread = 100;

// Each thread's calls run in the order in which it made them, whatever their kind: a synchronous
// call after asynchronous ones waits for them.
TEST_F(UiCallsTest, EachThreadsCallsRunInTheOrderItMadeThem) {
  std::vector<std::vector<int>> ran_by_thread(kThreads);  // UI thread only
  std::vector<JoinedThread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kCallsPerThread; ++n)
        MakeCall(n, [&, t, n] { ran_by_thread[t].push_back(n); });
    });
  }
  for (int t = 0; t < kThreads; ++t) {
    ServeUntilSize(ran_by_thread[t], kCallsPerThread);
    EXPECT_EQ(ran_by_thread[t], Ascending(kCallsPerThread)) << "thread " << t;
  }
}

// Synchronous and asynchronous calls share one list: across all threads they run in the order in
// which they entered it. A ticket taken under the same lock as the call is that order.
TEST_F(UiCallsTest, CallsOfAllThreadsRunInTheOrderTheyWereMade) {
  std::mutex making;
  int next_ticket = 0;       // guarded by making
  std::vector<int> tickets;  // UI thread only
  std::vector<JoinedThread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int n = 0; n < kCallsPerThread; ++n) {
        std::lock_guard lock(making);
        MakeCall(n, [&, ticket = next_ticket++] { tickets.push_back(ticket); });
      }
    });
  }
  ServeUntilSize(tickets, kThreads * kCallsPerThread);
  EXPECT_EQ(tickets, Ascending(kThreads * kCallsPerThread));
}

// On the UI thread there is no one to wait for: the call runs at once, ahead of the pending ones,
// and its exception comes straight back.
TEST_F(UiCallsTest, SynchronizeOnTheUiThreadRunsTheCallAtOnce) {
  std::thread([&] {
    UiCalls::Instance().Queue(nullptr, [&] { ran_.push_back("queued"); });
  }).join();
  UiCalls::Instance().Synchronize(nullptr, [&] { ran_.push_back("synchronized"); });
  EXPECT_EQ(ran_, (std::vector<std::string>{"synchronized"}));
  EXPECT_THROW(UiCalls::Instance().Synchronize(nullptr, [] { throw std::out_of_range("x"); }),
               std::out_of_range);
  UiCalls::Instance().RunPending();
  EXPECT_EQ(ran_, (std::vector<std::string>{"synchronized", "queued"}));
}

// Calls run with the list unlocked, so a call may make calls of its own: a queued one joins the
// end of the list, a synchronous one runs at once.
TEST_F(UiCallsTest, ACallMayMakeCallsOntoTheUiThread) {
  auto& calls = UiCalls::Instance();
  JoinedThread worker([&] {
    calls.Synchronize(nullptr, [&] {
      ran_.push_back("outer");
      calls.Queue(nullptr, [&] { ran_.push_back("queued by outer"); });
      calls.Synchronize(nullptr, [&] { ran_.push_back("synchronized by outer"); });
    });
    calls.Synchronize(nullptr, [&] { ran_.push_back("next"); });
  });
  ServeUntilRan(4);
  EXPECT_EQ(ran_, (std::vector<std::string>{"outer", "synchronized by outer", "queued by outer",
                                            "next"}));
}

// A synchronous call's closure is gone by the time its caller is released, on the UI thread's
// side too, so a closure may refer into the caller's frame. Small closures are the ones that a
// move of std::function may copy instead of handing on.
TEST_F(UiCallsTest, ASynchronousCallsClosureIsGoneWhenItsCallerGoesOn) {
  constexpr int kCalls = 200;
  const auto held = std::make_shared<int>();
  std::vector<long> holders;  // the worker's: what it saw after each call
  JoinedThread worker([&] {
    for (int n = 0; n < kCalls; ++n) {
      UiCalls::Instance().Synchronize(nullptr, [this, held] { ran_.push_back("call"); });
      holders.push_back(held.use_count());
    }
  });
  ServeUntilRan(kCalls);
  worker.join();
  EXPECT_EQ(holders, std::vector<long>(kCalls, 1));
}

// An exception raised in a synchronous call is raised again in the caller, as it was, and the
// calls after it run as usual.
TEST_F(UiCallsTest, AnExceptionInASynchronousCallReachesTheCaller) {
  struct Case {
    rt::Closure raise;
    const std::type_info& type;
    std::string message;
  };
  const Case cases[] = {
      {[] { rt::StrToInt(u"x"); }, typeid(rt::EConvertError), "'x' is not a valid integer value"},
      {[] { throw std::out_of_range("row 21"); }, typeid(std::out_of_range), "row 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ran_.clear();
    std::exception_ptr caught;
    JoinedThread worker([&] {
      try {
        UiCalls::Instance().Synchronize(nullptr, c.raise);
      } catch (...) {
        caught = std::current_exception();
      }
      UiCalls::Instance().Queue(nullptr, [&] { ran_.push_back("after"); });
    });
    ServeUntilRan(1);
    worker.join();
    ASSERT_TRUE(caught);
    try {
      std::rethrow_exception(caught);
    } catch (const std::exception& error) {
      EXPECT_EQ(typeid(error), c.type);
      EXPECT_EQ(error.what(), c.message);
    }
  }
  EXPECT_TRUE(reports_.empty());
}

// An exception raised in an asynchronous call has no caller to go back to: it goes to the error
// report and the list goes on, whichever way the UI thread is serving it.
TEST_F(UiCallsTest, AnExceptionInAQueuedCallIsReportedAndTheNextCallsRun) {
  const std::pair<const char*, std::function<void()>> serves[] = {
      {"RunPending", [] { UiCalls::Instance().RunPending(); }},
      {"ServeUntil", [this] { ServeUntilRan(2); }},
  };
  for (const auto& [how, serve] : serves) {
    SCOPED_TRACE(how);
    ran_.clear();
    reports_.clear();
    auto& calls = UiCalls::Instance();
    calls.Queue(nullptr, [] { throw std::runtime_error("first failed"); });
    calls.Queue(nullptr, [&] { ran_.push_back("second"); });
    calls.Queue(nullptr, [] { rt::StrToInt(u"third"); });
    calls.Queue(nullptr, [] { throw 4; });
    calls.Queue(nullptr, [&] { ran_.push_back("fifth"); });
    EXPECT_NO_THROW(serve());
    EXPECT_EQ(ran_, (std::vector<std::string>{"second", "fifth"}));
    ASSERT_EQ(reports_.size(), 3u);
    EXPECT_EQ(reports_[0], "first failed");
    EXPECT_EQ(reports_[1], "'third' is not a valid integer value");
  }
}

// RunPending takes only what is there when it starts, so calls made meanwhile cannot keep the
// event loop from its own work; it asks for another wake-up for them instead. One wake-up serves
// a whole run of calls.
TEST_F(UiCallsTest, RunPendingRunsTheCallsPresentAndAsksToBeWokenForTheRest) {
  auto& calls = UiCalls::Instance();
  int wake_ups = 0;
  calls.SetWakeUp([&] {
    ++wake_ups;
    return true;
  });
  calls.Queue(nullptr, [&] {
    ran_.push_back("a");
    calls.Queue(nullptr, [&] { ran_.push_back("c, made while a ran"); });
  });
  calls.Queue(nullptr, [&] { ran_.push_back("b"); });
  EXPECT_EQ(wake_ups, 1);

  calls.RunPending();
  EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(wake_ups, 2);

  calls.RunPending();
  EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "c, made while a ran"}));
  EXPECT_EQ(wake_ups, 2) << "woken for an empty list";

  calls.Queue(nullptr, [] {});
  EXPECT_EQ(wake_ups, 3) << "a call after an emptied list was not announced";
}

// A wake-up that could not be delivered counts as none: the next call, from the UI thread's
// RunPending or from any other, asks again, instead of counting on a wake-up that never comes.
TEST_F(UiCallsTest, AFailedWakeUpIsAskedForAgain) {
  auto& calls = UiCalls::Instance();
  int wake_ups = 0;
  bool deliverable = false;
  calls.SetWakeUp([&] {
    ++wake_ups;
    return deliverable;
  });
  calls.Queue(nullptr, [&] { ran_.push_back("a"); });
  calls.Queue(nullptr, [&] { ran_.push_back("b"); });
  EXPECT_EQ(wake_ups, 2) << "a failed wake-up was not asked for again";

  deliverable = true;
  calls.Queue(nullptr, [&] {
    ran_.push_back("c");
    deliverable = false;
    calls.Queue(nullptr, [&] { ran_.push_back("d, made while c ran"); });
  });
  EXPECT_EQ(wake_ups, 3);
  calls.Queue(nullptr, [] {});
  EXPECT_EQ(wake_ups, 3) << "woken again while a wake-up was on its way";

  calls.RunPending();  // leaves d behind, and fails to ask for it
  EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(wake_ups, 4);
  deliverable = true;
  calls.Queue(nullptr, [] {});
  EXPECT_EQ(wake_ups, 5) << "a failed wake-up of RunPending was not asked for again";
}

// RunPending takes its calls in one go and runs them one by one. A call that drops the calls of
// an owner reaches those of its own run that wait behind it, whether it drops them itself on the
// UI thread or another thread does while it runs: no dropped call runs after the drop returned.
TEST_F(UiCallsTest, DroppedCallsOfARunningBatchDoNotRun) {
  auto& calls = UiCalls::Instance();
  const int owner = 0;  // stands for a thread object: only its address counts
  const auto held = std::make_shared<int>();
  Signal dropping;
  Signal dropped;
  JoinedThread other([&] {
    dropping.Await();
    calls.DropQueuedBy(&owner);
    dropped.Raise();
  });
  calls.Queue(nullptr, [&] {
    ran_.push_back("a drops on the UI thread");
    calls.DropQueuedBy(&owner);
  });
  calls.Queue(&owner, [&, held] { ran_.push_back("dropped by a"); });
  calls.Queue(nullptr, [&] {
    ran_.push_back("b waits for another thread's drop");
    dropping.Raise();
    dropped.Await();
  });
  calls.Queue(&owner, [&, held] { ran_.push_back("dropped by the other thread"); });
  calls.Queue(nullptr, [&] { ran_.push_back("c"); });
  calls.Queue(nullptr, [&] {
    ran_.push_back("d");
    calls.Queue(&owner, [&, held] { ran_.push_back("made by d, dropped"); });
    calls.DropQueuedBy(&owner);
  });

  calls.RunPending();
  calls.RunPending();
  EXPECT_EQ(ran_, (std::vector<std::string>{"a drops on the UI thread",
                                            "b waits for another thread's drop", "c", "d"}));
  EXPECT_EQ(held.use_count(), 1) << "a dropped call was not released";
}

// A call that runs a message loop of its own (a modal box, a wait for a thread's end) serves the
// calls behind it in the same run first, then the newer ones: one order for every call.
TEST_F(UiCallsTest, ALoopInsideACallKeepsTheOrderOfTheCalls) {
  auto& calls = UiCalls::Instance();
  for (const bool serve : {false, true}) {
    ran_.clear();
    calls.Queue(nullptr, [&] {
      ran_.push_back("a");
      calls.Queue(nullptr, [&] { ran_.push_back("d, made by a"); });
      if (serve)
        ServeUntilRan(4);
      else
        calls.RunPending();
    });
    calls.Queue(nullptr, [&] { ran_.push_back("b"); });
    calls.Queue(nullptr, [&] { ran_.push_back("c"); });
    calls.RunPending();
    calls.RunPending();
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "c", "d, made by a"}))
        << (serve ? "ServeUntil" : "RunPending") << " inside a";
  }
}

// Close drops every pending call unrun, releasing what it holds, and stops the wake-ups.
TEST_F(UiCallsTest, CloseDropsThePendingCallsUnrun) {
  auto& calls = UiCalls::Instance();
  int wake_ups = 0;
  calls.SetWakeUp([&] {
    ++wake_ups;
    return true;
  });
  const auto held = std::make_shared<int>();
  calls.Queue(nullptr, [&, held] { ran_.push_back("queued"); });
  calls.Queue(held.get(), [&, held] { ran_.push_back("queued in a name"); });
  calls.Close();
  EXPECT_EQ(held.use_count(), 1) << "a dropped call was not released";
  calls.RunPending();
  EXPECT_TRUE(ran_.empty());

  const int before = wake_ups;
  calls.Queue(nullptr, [] {});
  EXPECT_EQ(wake_ups, before);
}

// After Close no call runs, from any thread: a queued one is dropped, and a synchronous caller,
// on the UI thread or another, gets EUiCallsClosed at once instead of waiting for ever.
TEST_F(UiCallsTest, ACallMadeAfterCloseIsRefusedUnrun) {
  auto& calls = UiCalls::Instance();
  calls.Close();
  const auto held = std::make_shared<int>();
  EXPECT_THROW(calls.Synchronize(nullptr, [&, held] { ran_.push_back("on the UI thread"); }),
               rt::EUiCallsClosed);
  bool refused = false;
  long holders_when_refused = 0;
  JoinedThread([&] {
    calls.Queue(nullptr, [&, held] { ran_.push_back("queued"); });
    try {
      calls.Synchronize(nullptr, [&, held] { ran_.push_back("synchronized"); });
    } catch (const rt::EUiCallsClosed&) {
      refused = true;
      holders_when_refused = held.use_count();
    }
  }).join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(holders_when_refused, 1) << "a refused caller was released before its closure went";
  calls.RunPending();
  EXPECT_TRUE(ran_.empty());
  EXPECT_EQ(held.use_count(), 1) << "a dropped call was not released";
}

// A synchronous caller whose call is still waiting when Close comes, in the list or in the run
// that the closing call belongs to, is released with EUiCallsClosed and its call never runs.
TEST_F(UiCallsTest, CloseReleasesTheSynchronousCallersItDrops) {
  auto& calls = UiCalls::Instance();
  for (const bool closed_by_a_call : {false, true}) {
    SCOPED_TRACE(closed_by_a_call ? "closed by the call ahead of it" : "closed while it waits");
    ran_.clear();
    Signal made;
    // Failing, the wake-up is asked for again at every call: the worker's call is in the list
    // once the hook has been called on the worker's thread.
    calls.SetWakeUp([&] {
      if (!calls.IsUiThread())
        made.Raise();
      return false;
    });
    if (closed_by_a_call)
      calls.Queue(nullptr, [&] {
        ran_.push_back("closes");
        calls.Close();
      });
    const auto held = std::make_shared<int>();
    bool refused = false;
    long holders_when_refused = 0;
    JoinedThread worker([&] {
      try {
        calls.Synchronize(nullptr, [&, held] { ran_.push_back("synchronized"); });
      } catch (const rt::EUiCallsClosed&) {
        refused = true;
        holders_when_refused = held.use_count();
      }
    });
    made.Await();
    if (closed_by_a_call)
      calls.RunPending();
    else
      calls.Close();
    worker.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(holders_when_refused, 1) << "a refused caller was released before its closure went";
    EXPECT_EQ(ran_,
              closed_by_a_call ? std::vector<std::string>{"closes"} : std::vector<std::string>{});
    calls.BindToCurrentThread();
  }
}

}  // namespace
