/*
 * Matches thread names against the UI thread's name and the worker prefix in Roles.
 */
#include "roles.h"

#include <charconv>

#include "runtime/trace.h"

namespace rt::trace {

int WorkerNumber(const Roles& roles, std::string_view name) {
  if (roles.worker_prefix.empty() || !name.starts_with(roles.worker_prefix))
    return 0;
  name.remove_prefix(roles.worker_prefix.size());
  int k = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), k);
  // The whole rest must parse: after the prefix, "12" gives 12, while "12a", "0" and nothing at
  // all give 0.
  return error == std::errc() && end == name.data() + name.size() && k > 0 ? k : 0;
}

int LaneOfName(const Roles& roles, std::string_view name) {
  if (name == kUiThreadName)
    return 0;
  const int k = WorkerNumber(roles, name);
  return k > 0 ? k : -1;
}

}  // namespace rt::trace
