/*
 * A thread_local initialiser makes the prctl call once per thread; its failure is ignored.
 */
#include "timer_slack.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace rt {

void TightenTimerSlackOfThisThread() {
#ifdef __linux__
  thread_local const bool tightened = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)tightened;
#endif
}

}  // namespace rt
