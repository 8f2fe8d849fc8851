#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/conversions.h"
#include "runtime/tthread.h"

// What a worker tells its owner through OnCountAction.
enum TCountAction {
  caNeedANum,     // request: armed and free, the worker asks for its next number
  caCountResult,  // notification: a summation has finished; Sum and Row hold the result
  caStop,         // notification: the loop has ended; the worker's last call
};

class TCountThread;

// The worker's events. Both are fired on the worker's own thread, and the worker waits for the
// handler to return. An empty (unassigned) event is skipped.
using TOnCountAction = std::function<void(TCountThread* Sender, TCountAction ACountAction)>;
using TOnMsg = std::function<void(rt::String AMsg)>;

// A worker thread that, while armed, asks its owner for a number, sums 1 + 2 + ... + Num with a
// 1 ms pause after every term, and hands the sum back.
//
// Its life, and what moves it on:
//   unarmed   after Create; the loop sleeps 10 ms per pass. The owner binds the events here.
//   asking    AllowedCount set by the owner: each pass sets Num to 0 and fires caNeedANum.
//   counting  the handler stored a Num above 0: "N:", the sum, "N的累加和为:", caCountResult.
//             A handler that clears AllowedCount sends it back to unarmed at the next pass.
//   stopping  the first pass that finds Terminated set: "线程马上结束", then caStop.
//   ended     Execute has returned; the fields keep their values until the owner frees it.
// Terminate is seen only at the top of a pass, so a task that has begun is always finished and
// reported first.
class TCountThread : public rt::TThread {
 public:
  // Starts an unarmed worker with Num, Sum and Row 0 and no events bound; `name` names its thread
  // in the trace.
  static rt::TThreadPtr<TCountThread> Create(std::string name = "worker");

  // Bind both before arming or terminating the worker; the worker reads them without a lock.
  const TOnCountAction& OnCountAction() const { return FOnCountAction; }
  void SetOnCountAction(TOnCountAction handler) { FOnCountAction = std::move(handler); }
  const TOnMsg& OnMsg() const { return FOnMsg; }
  void SetOnMsg(TOnMsg handler) { FOnMsg = std::move(handler); }

  // Worker thread only: the worker, and the caNeedANum handler that runs on its thread.
  std::int32_t Num = 0;
  // Written by the worker only. Sum and Row stay as they are from caCountResult until the next
  // caNeedANum, so the result handler may read them, also from a synchronous call onto the UI
  // thread that it waits for.
  std::int32_t Sum = 0;
  // The gate: the worker asks for work only while it is set. Set by the owner's UI thread, read
  // and cleared on the worker's thread, hence atomic.
  std::atomic<bool> AllowedCount{false};
  // The owner's tag for Num, carried untouched to caCountResult. Written by the caNeedANum handler.
  std::int32_t Row = 0;

 protected:
  void Execute() override;

 private:
  TCountThread() = default;

  void DoCount();
  void DoCountAction(TCountAction ACountAction);
  void DoMsg(const rt::String& AMsg);

  TOnCountAction FOnCountAction;
  TOnMsg FOnMsg;
};
