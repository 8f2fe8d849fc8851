/*
 * The thread starts at once; its owner must join or detach.
 */
#include "system_thread.h"

namespace rt {

std::thread NewSystemThread(std::function<void()> body) {
  return std::thread(std::move(body));
}

}  // namespace rt
