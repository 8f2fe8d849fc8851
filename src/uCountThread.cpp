#include "uCountThread.h"

rt::TThreadPtr<TCountThread> TCountThread::Create(std::string name) {
  return Start(rt::TThreadPtr<TCountThread>(new TCountThread), std::move(name));
}

void TCountThread::Execute() {
  // Terminated is read only here, so a pass that has begun always runs to its end.
  while (!Terminated()) {
    // The gate is read once per pass: clearing it in the caNeedANum handler that also stores a
    // number lets that number be counted and stops the requests from the next pass on.
    if (AllowedCount) {
      Num = 0;
      DoCountAction(caNeedANum);
      if (Num > 0) {
        DoMsg(u"N:" + rt::IntToStr(Num));
        DoCount();
        DoMsg(u"N的累加和为:" + rt::IntToStr(Sum));
        DoCountAction(caCountResult);
      }
    }
    Sleep(10);
  }
  DoMsg(u"线程马上结束");
  DoCountAction(caStop);
}

void TCountThread::DoCount() {
  Sum = 0;
  const std::int32_t terms = Num;  // read once: a later change of Num does not change the task
  if (terms <= 0)
    return;
  for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(terms); ++i) {
    // The total wraps around modulo 2^32 above 65535 terms. Unsigned arithmetic makes that
    // defined; signed overflow would not be.
    Sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(Sum) + i);
    Sleep(1);
  }
}

void TCountThread::DoCountAction(TCountAction ACountAction) {
  if (FOnCountAction)
    FOnCountAction(this, ACountAction);
}

void TCountThread::DoMsg(const rt::String& AMsg) {
  if (FOnMsg)
    FOnMsg(AMsg);
}
