// The page's elements as targets of events: their numbers, and their handlers.
#include "targets.h"

#include <map>

namespace ui::web {
namespace {

// UI thread only.
std::map<int, TEventHandler>& Targets() {
  static std::map<int, TEventHandler> targets;
  return targets;
}

}  // namespace

int AddTarget(TEventHandler handler) {
  static int last = 0;
  // An element without a handler gets its number but no entry: the loop then drops the events
  // aimed at it, as it drops those of an element that has gone, instead of calling nothing.
  if (handler)
    Targets()[++last] = std::move(handler);
  else
    ++last;
  return last;
}

void RemoveTarget(int target) {
  Targets().erase(target);
}

const TEventHandler* TargetHandler(int target) {
  const auto found = Targets().find(target);
  return found == Targets().end() ? nullptr : &found->second;
}

}  // namespace ui::web
