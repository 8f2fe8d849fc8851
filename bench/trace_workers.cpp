/*
 * Each worker's current handler is read out, captured in a lambda that also notes to the trace,
 * and called from there, so a second call on the same window would note every event twice.
 */
#include "trace_workers.h"

#include <utility>

#include "frm_main_probe.h"

void TraceWorkers(TFrmMain& window, const std::shared_ptr<RunTrace>& trace) {
  for (int i = 0; i < WorkerCount; ++i) {
    TCountThread* worker = TFrmMainProbe::Worker(window, i);
    worker->SetOnCountAction([trace, i, inner = worker->OnCountAction()](
                                 TCountThread* Sender, TCountAction ACountAction) {
      // Noted before the window's handler runs, whereas a result is noted after it, so only the
      // latter's moment includes the handler's time.
      if (ACountAction == caNeedANum)
        trace->Asked(i);
      inner(Sender, ACountAction);
      if (ACountAction == caCountResult)
        trace->Reported(i);
    });
    worker->SetOnMsg([trace, i, worker, inner = worker->OnMsg()](rt::String AMsg) {
      // "N:" comes right before the summation and the sum text right after it.
      const bool count_starts = AMsg.starts_with(u"N:");
      if (AMsg.starts_with(u"N的累加和为:"))
        trace->CountEnds(i);
      inner(std::move(AMsg));
      // The flag was taken earlier because AMsg has been moved from by now.
      if (count_starts)
        trace->CountStarts(i, worker->Num);
    });
  }
}
