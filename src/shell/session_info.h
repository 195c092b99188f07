// The host's diagnostics for pages: where its data lives, under which profile, and who asks.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "base/json_record.h"
#include "base/result.h"
#include "shell/call.h"
#include "shell/host.h"

namespace pellora::shell {

struct SessionInfo {
  std::string platform;
  std::string profile;
  std::string identifier;
  std::string data_root;
  std::string window;
  std::string storage;
  bool automation = false;
  std::uint32_t process_id = 0;

  static constexpr auto json_fields() {
    return std::tuple{json::field("platform", &SessionInfo::platform),
                      json::field("profile", &SessionInfo::profile),
                      json::field("identifier", &SessionInfo::identifier),
                      json::field("dataRoot", &SessionInfo::data_root),
                      json::field("window", &SessionInfo::window),
                      json::field("storage", &SessionInfo::storage),
                      json::field("automation", &SessionInfo::automation),
                      json::field("processId", &SessionInfo::process_id)};
  }
};

// Main thread, no lock. `identifier` is the application's own; `normal` the launch mode.
Result<SessionInfo> session_info(const Host& host, const Caller& caller,
                                 std::string_view identifier, bool normal);

}  // namespace pellora::shell
