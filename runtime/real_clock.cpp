// The real clock behind TThread::Sleep. Test programs that need many pauses link a fast one
// instead; nothing else differs between the two.
#include <chrono>

#include "timer_slack.h"
#include "tthread.h"

namespace rt {

void TThread::Sleep(int milliseconds) {
  TightenTimerSlackOfThisThread();
  // sleep_for never returns early: it sleeps again for what is left after an interruption.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace rt
