#include "roles.h"

#include <charconv>

namespace rt::trace {

int WorkerNumber(const Roles& roles, std::string_view name) {
  if (roles.worker_prefix.empty() || !name.starts_with(roles.worker_prefix))
    return 0;
  name.remove_prefix(roles.worker_prefix.size());
  int k = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), k);
  return error == std::errc() && end == name.data() + name.size() && k > 0 ? k : 0;
}

}  // namespace rt::trace
