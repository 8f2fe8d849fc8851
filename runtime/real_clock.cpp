// The real clock behind TThread::Sleep. Test programs that need many pauses link a fast one
// instead; nothing else differs between the two.
#include <chrono>

#include "tthread.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace rt {
namespace {

// Linux lets a sleeping thread wake up to its timer slack late, 50 us by default: 5 % on a 1 ms
// pause. The slack is a per-thread setting, so each thread tightens its own on its first pause.
bool TightenTimerSlack() {
#ifdef __linux__
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
  return true;
}

}  // namespace

void TThread::Sleep(int milliseconds) {
  [[maybe_unused]] thread_local const bool tightened = TightenTimerSlack();
  // sleep_for never returns early: it sleeps again for what is left after an interruption.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace rt
