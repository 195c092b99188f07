// The system status, answered by system_status, system_configure and system_autostart.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/json_record.h"
#include "system_entry/bindings.h"
#include "system_entry/shortcut.h"

namespace pellora::system_entry {

struct Status {
  Bindings bindings;
  std::vector<std::string> active;
  std::vector<std::string> errors;
  bool autostart = false;
  bool autostart_allowed = false;
  std::uint64_t collections = 0;
  std::string startup = "manual";  // "autostart" when started by the login item

  static constexpr auto json_fields() {
    return std::tuple{json::field("bindings", &Status::bindings),
                      json::field("active", &Status::active),
                      json::field("errors", &Status::errors),
                      json::field("autostart", &Status::autostart),
                      json::field("autostartAllowed", &Status::autostart_allowed),
                      json::field("collections", &Status::collections),
                      json::field("startup", &Status::startup)};
  }
};

}  // namespace pellora::system_entry
