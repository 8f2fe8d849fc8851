// The real clock behind TThread::Sleep (see pause.h). Test programs that need many pauses link a
// fast one instead; nothing else differs between the two.
#include <chrono>
#include <thread>

#include "pause.h"
#include "timer_slack.h"

namespace rt {

void PauseThisThread(int milliseconds) {
  TightenTimerSlackOfThisThread();
  // sleep_for never returns early: it sleeps again for what is left after an interruption.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace rt
