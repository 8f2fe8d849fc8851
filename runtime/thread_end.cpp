#include "thread_end.h"

#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {
namespace {

struct Registry {
  std::mutex mutex;
  // Of each thread that asked and has not ended yet.
  std::unordered_map<std::thread::id, std::vector<std::function<void()>>> calls;  // guarded
};

// Never destroyed: a thread may end during the process's own end.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Its destructor runs the calls of the thread that ends. It reads none of its own storage, which
// may be gone by then (thread_end.h): the registry finds the calls by the thread's id.
struct EndMark {
  ~EndMark() {
    std::vector<std::function<void()>> calls;
    {
      Registry& registry = TheRegistry();
      std::lock_guard lock(registry.mutex);
      const auto mine = registry.calls.find(std::this_thread::get_id());
      if (mine == registry.calls.end())
        return;
      calls = std::move(mine->second);
      registry.calls.erase(mine);
    }
    for (const auto& call : calls)
      call();
  }
};
thread_local EndMark end_mark;

}  // namespace

void AtThreadEnd(std::function<void()> at_end) {
  (void)&end_mark;  // made, and its destructor due, from now on
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.calls[std::this_thread::get_id()].push_back(std::move(at_end));
}

}  // namespace rt
