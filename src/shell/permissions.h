// Which window may call which command: the grants of config/permissions.json, compiled in.
// Read-only after construction; any thread. A key no grant lists, a label that differs in any
// byte and every page outside the application's own origin are refused.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/embedded.h"

namespace pellora::shell {

class Permissions {
 public:
  // `grants` sorted by key, then label.
  explicit Permissions(std::span<const Grant> grants) : grants_(grants) {}

  bool allows(std::string_view key, std::string_view label, bool local_origin) const;
  std::size_t count(std::string_view label) const;

 private:
  std::span<const Grant> grants_;
};

// "Command {key} not allowed by ACL"
std::string refusal(std::string_view key);
// "Command {key} not found"
std::string not_found(std::string_view key);

}  // namespace pellora::shell
