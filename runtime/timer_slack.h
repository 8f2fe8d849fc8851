#pragma once

namespace rt {

// Linux lets a sleeping thread wake up to its timer slack late, 50 us by default: 5 % on a 1 ms
// pause. The slack is a per-thread setting; this tightens the calling thread's to 1 ns, once per
// thread however often it is called. Elsewhere it does nothing.
void TightenTimerSlackOfThisThread();

}  // namespace rt
