#include "runtime/tthread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

#include "runtime/conversions.h"
#include "runtime/ui_calls.h"
#include "ui_thread_fixture.h"

namespace {

using rt::TThread;
using rt::TThreadPtr;

// A thread whose body the test gives as a closure.
class BodyThread : public TThread {
 public:
  using Body = std::function<void(TThread& self)>;

  static TThreadPtr<BodyThread> Create(Body body) { return Start(Construct(std::move(body))); }

  // Terminated before its thread first runs.
  static TThreadPtr<BodyThread> CreateTerminated(Body body) {
    auto thread = Construct(std::move(body));
    thread->Terminate();
    return Start(std::move(thread));
  }

  // Constructed, but never started: what a factory holds when it fails before Start.
  static TThreadPtr<BodyThread> Construct(Body body) {
    return TThreadPtr<BodyThread>(new BodyThread(std::move(body)));
  }

 protected:
  void Execute() override { body_(*this); }

 private:
  explicit BodyThread(Body body) : body_(std::move(body)) {}

  Body body_;
};

// Its constructor takes a while after the base part is complete; Execute records what it sees.
class SlowlyBuiltThread : public TThread {
 public:
  static TThreadPtr<SlowlyBuiltThread> Create() {
    return Start(TThreadPtr<SlowlyBuiltThread>(new SlowlyBuiltThread));
  }

  // Plain fields on purpose: an Execute that started early would race with the constructor.
  bool built = false;
  bool execute_saw_built = false;

 protected:
  void Execute() override { execute_saw_built = built; }

 private:
  SlowlyBuiltThread() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    built = true;
  }
};

// Runs until it is terminated; its destructor records whether Execute had returned by then.
class RunsUntilTerminated : public TThread {
 public:
  static TThreadPtr<RunsUntilTerminated> Create(Signal& running, bool& returned_when_destroyed) {
    return Start(
        TThreadPtr<RunsUntilTerminated>(new RunsUntilTerminated(running, returned_when_destroyed)));
  }

 protected:
  ~RunsUntilTerminated() override { returned_when_destroyed_ = returned_; }

  void Execute() override {
    running_.Raise();
    while (!Terminated()) {
      passes_.push_back(passes_.size());  // touches the object, so freeing it early would show
      Sleep(1);
    }
    returned_ = true;
  }

 private:
  RunsUntilTerminated(Signal& running, bool& returned_when_destroyed)
      : running_(running), returned_when_destroyed_(returned_when_destroyed) {}

  Signal& running_;
  bool& returned_when_destroyed_;
  std::vector<std::size_t> passes_;
  bool returned_ = false;  // plain: the destructor must find it written, and ordered before it
};

// Waits as any thread but the UI thread does: without running UI calls.
int WaitForOffTheUiThread(TThread& thread) {
  int exit_code = -1;
  std::thread([&] { exit_code = thread.WaitFor(); }).join();
  return exit_code;
}

class TThreadTest : public UiThreadTest {};

TEST_F(TThreadTest, ExecuteStartsOnlyAfterConstructionHasCompleted) {
  auto thread = SlowlyBuiltThread::Create();
  EXPECT_EQ(thread->WaitFor(), 0);
  EXPECT_TRUE(thread->execute_saw_built);
}

TEST_F(TThreadTest, TerminatedBeforeTheFirstRunSkipsExecute) {
  bool executed = false;
  auto thread = BodyThread::CreateTerminated([&](TThread&) { executed = true; });
  EXPECT_EQ(thread->WaitFor(), 0);
  EXPECT_FALSE(executed);
  EXPECT_FALSE(thread->FatalException());
}

// Terminate only raises the flag: a sleep runs its full length whether the flag was raised
// before it began or (most likely, for the longer ones) while it was under way.
TEST_F(TThreadTest, TerminateNeitherWakesNorShortensASleep) {
  for (const bool terminated_first : {true, false}) {
    for (const int milliseconds : {1, 30, 150}) {
      SCOPED_TRACE(testing::Message()
                   << "terminated first: " << terminated_first << ", " << milliseconds << " ms");
      Signal running, terminated;
      std::chrono::steady_clock::duration slept{};
      auto thread = BodyThread::Create([&](TThread&) {
        running.Raise();
        if (terminated_first)
          terminated.Await();
        const auto start = std::chrono::steady_clock::now();
        TThread::Sleep(milliseconds);
        slept = std::chrono::steady_clock::now() - start;
      });
      running.Await();  // terminated earlier, it would not run at all
      thread->Terminate();
      terminated.Raise();
      thread->WaitFor();
      EXPECT_GE(slept, std::chrono::milliseconds(milliseconds));
    }
  }
}

// The teardown case: the worker waits in Synchronize while the UI thread waits for the worker.
// WaitFor serves that call and every later one, queued ones included, in the order they were made.
TEST_F(TThreadTest, WaitForOnTheUiThreadServesAWorkerBlockedInSynchronize) {
  Signal first_call_made;  // the wake-up comes with the first call of a run
  rt::UiCalls::Instance().SetWakeUp([&] {
    first_call_made.Raise();
    return true;
  });
  std::vector<std::string> ran;  // UI thread only
  auto thread = BodyThread::Create([&](TThread&) {
    TThread::Synchronize(nullptr, [&] { ran.push_back("first synchronized"); });
    TThread::Queue(nullptr, [&] { ran.push_back("queued"); });
    TThread::Synchronize(nullptr, [&] { ran.push_back("last synchronized"); });
  });
  first_call_made.Await();
  thread->Terminate();
  EXPECT_EQ(thread->WaitFor(), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"first synchronized", "queued", "last synchronized"}));
}

// Several workers keep making calls, each ending its pass in Synchronize; the UI thread frees
// them one after another, as the window's teardown does. Whichever worker it waits for, the
// others' calls must go on being served, or the wait never ends. Every call runs exactly once.
TEST_F(TThreadTest, FreeingWorkersWhileTheyCallTheUiThreadServesEveryCall) {
  struct Tally {
    int queued_made = 0, synced_returned = 0;  // the worker's
    int queued_ran = 0, synced_ran = 0;        // the UI thread's
  };
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::vector<Tally> tallies(3);
    std::vector<TThreadPtr<BodyThread>> workers;
    for (Tally& tally : tallies) {
      workers.push_back(BodyThread::Create([&tally](TThread& self) {
        while (!self.Terminated()) {
          TThread::Queue(nullptr, [&tally] { ++tally.queued_ran; });
          ++tally.queued_made;
          TThread::Synchronize(nullptr, [&tally] { ++tally.synced_ran; });
          ++tally.synced_returned;
        }
      }));
    }
    rt::UiCalls::Instance().ServeUntil([&] {
      return std::all_of(tallies.begin(), tallies.end(),
                         [](const Tally& tally) { return tally.synced_ran > 0; });
    });
    for (auto& worker : workers)
      worker.reset();
    for (const Tally& tally : tallies) {
      // The last queued call came before the last synchronous one, so it has run as well.
      EXPECT_EQ(tally.queued_ran, tally.queued_made);
      EXPECT_EQ(tally.synced_ran, tally.synced_returned);
    }
  }
}

// The worker lingers after its call so that the wait usually begins while the call is pending:
// a wait that served calls would run it then.
TEST_F(TThreadTest, WaitForOffTheUiThreadIsAPlainWait) {
  std::thread::id ran_on;
  auto thread = BodyThread::Create([&](TThread&) {
    TThread::Queue(nullptr, [&] { ran_on = std::this_thread::get_id(); });
    TThread::Sleep(20);
  });
  EXPECT_EQ(WaitForOffTheUiThread(*thread), 0);
  EXPECT_EQ(ran_on, std::thread::id()) << "WaitFor ran a UI call off the UI thread";
  rt::UiCalls::Instance().RunPending();
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// Once the thread has ended nothing will wake a waiter again, so a second wait must not need it.
TEST_F(TThreadTest, WaitForReturnsZeroAtOnceWhenTheThreadHasEnded) {
  const std::vector<std::pair<const char*, std::function<int(TThread&)>>> waits = {
      {"on the UI thread", [](TThread& thread) { return thread.WaitFor(); }},
      {"on another thread", WaitForOffTheUiThread},
  };
  for (const auto& [where, wait] : waits) {
    SCOPED_TRACE(where);
    auto thread = BodyThread::Create([](TThread&) {});
    EXPECT_EQ(wait(*thread), 0);
    EXPECT_EQ(wait(*thread), 0);
  }
}

// An exception escaping Execute ends the thread quietly: it is kept, not reported, and the wait
// returns as usual. One raised in a synchronous call reaches Execute the same way.
TEST_F(TThreadTest, AnExceptionEscapingExecuteIsKeptAsFatalException) {
  struct Case {
    const char* where;
    BodyThread::Body body;
    const std::type_info& type;
    std::string message;
  };
  const Case cases[] = {
      {"raised in Execute", [](TThread&) { throw std::logic_error("lost its way"); },
       typeid(std::logic_error), "lost its way"},
      {"raised in Synchronize",
       [](TThread&) { TThread::Synchronize(nullptr, [] { rt::StrToInt(u"lost its way"); }); },
       typeid(rt::EConvertError), "'lost its way' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    auto thread = BodyThread::Create(c.body);
    EXPECT_EQ(thread->WaitFor(), 0);
    ASSERT_TRUE(thread->FatalException());
    try {
      std::rethrow_exception(thread->FatalException());
    } catch (const std::exception& error) {
      EXPECT_EQ(typeid(error), c.type);
      EXPECT_EQ(error.what(), c.message);
    }
  }
  EXPECT_TRUE(reports_.empty());
}

// Freeing a thread object drops the calls queued in its name that have not run; calls queued in
// no thread's name, or in another thread object's, stay and run in their order.
TEST_F(TThreadTest, FreeingAThreadDropsOnlyTheCallsQueuedInItsName) {
  std::vector<std::string> ran;  // UI thread only
  const auto queue_calls = [&ran](const std::string& name) {
    return [&ran, name](TThread& self) {
      TThread::Queue(&self, [&ran, name] { ran.push_back(name + " in its name"); });
      TThread::Queue(nullptr, [&ran, name] { ran.push_back(name + " in no name"); });
    };
  };
  // One after the other, so that the calls have a known order; waiting off the UI thread leaves
  // them unrun.
  auto freed = BodyThread::Create(queue_calls("freed"));
  WaitForOffTheUiThread(*freed);
  auto kept = BodyThread::Create(queue_calls("kept"));
  WaitForOffTheUiThread(*kept);
  freed.reset();
  rt::UiCalls::Instance().RunPending();
  EXPECT_EQ(ran,
            (std::vector<std::string>{"freed in no name", "kept in its name", "kept in no name"}));
}

TEST_F(TThreadTest, FreeingARunningThreadStopsItAndWaitsBeforeDestroyingIt) {
  Signal running;
  bool returned_when_destroyed = false;
  auto thread = RunsUntilTerminated::Create(running, returned_when_destroyed);
  running.Await();
  thread.reset();
  EXPECT_TRUE(returned_when_destroyed);
}

// A factory that fails before Start, as when no thread can be created, frees a thread object
// that has no thread: the free must not wait for one.
TEST_F(TThreadTest, FreeingAThreadThatNeverStartedDoesNotWait) {
  bool executed = false;
  const auto failing_factory = [&] {
    auto thread = BodyThread::Construct([&](TThread&) { executed = true; });
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  EXPECT_THROW(failing_factory(), std::system_error);
  EXPECT_FALSE(executed);
}

}  // namespace
