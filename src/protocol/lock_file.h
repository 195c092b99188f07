// Advisory lock files between processes: "agent-host.lock" (held by the application for its
// whole life) and "agent-launch.lock" (held by the companion while it starts the application).
// The lock lasts while the returned descriptor stays open, and the kernel releases it when the
// process ends, however it ends. Descriptors are close-on-exec, so children never inherit it.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/unique_fd.h"
#include "protocol/sys_error.h"

namespace pellora::protocol::transport::unix {

inline constexpr std::string_view kHostLockName = "agent-host.lock";
inline constexpr std::string_view kLaunchLockName = "agent-launch.lock";

// Creates `dir` when missing, then opens dir/name (0600, never through a link) and locks it
// exclusively without waiting: EWOULDBLOCK while another open file holds it; EACCES when the
// entry is no regular file of the effective user; ELOOP for a link.
SysResult<UniqueFd> lock(const std::filesystem::path& dir, std::string_view name);

}  // namespace pellora::protocol::transport::unix
