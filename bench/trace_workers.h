#pragma once

#include <memory>

#include "run_trace.h"
#include "uFrmMain.h"

// Wraps every worker's handlers of `window` so that `trace` notes when each event fires, on the
// worker's own thread, around the window's handler. Call it while no worker is armed: an unarmed
// worker fires nothing, and arming it orders these writes before its next firing, as with the
// window's own binding in FormCreate. UI thread.
void TraceWorkers(TFrmMain& window, const std::shared_ptr<RunTrace>& trace);
