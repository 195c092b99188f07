/*
 * Answers from the sorted grant table which window may call which command, and words the two
 * failure sentences.
 */
#include "shell/permissions.h"

#include <algorithm>

namespace pellora::shell {

bool Permissions::allows(std::string_view key, std::string_view label, bool local_origin) const {
  if (!local_origin)
    return false;
  auto it = std::lower_bound(grants_.begin(), grants_.end(), key,
                             [](const Grant& g, std::string_view k) { return g.key < k; });
  // Grants with the same key lie side by side, so the scan starts at the first one and stops at
  // the next key.
  for (; it != grants_.end() && it->key == key; ++it) {
    if (it->label == label)
      return true;
  }
  return false;
}

std::size_t Permissions::count(std::string_view label) const {
  // Labels are sorted only within a key, so counting one label takes a pass over the whole table.
  return static_cast<std::size_t>(std::count_if(grants_.begin(), grants_.end(),
                                                [&](const Grant& g) { return g.label == label; }));
}

std::string refusal(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

std::string not_found(std::string_view key) {
  return "Command " + std::string(key) + " not found";
}

}  // namespace pellora::shell
