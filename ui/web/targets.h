#pragma once

#include "event_loop.h"

namespace ui::web {

// UI thread: the handler of `target`, or null when it takes no events or has gone.
const TEventHandler* TargetHandler(int target);

}  // namespace ui::web
