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

// Creates whichever directories of `dir` are missing with mode 0700, so that a data folder first
// made by the companion is as private as one the application makes; existing ones keep their
// modes.
SysResult<void> make_private_dirs(const std::filesystem::path& dir);

// Creates `dir` when missing (as above), then opens dir/name (0600, never through a link) and locks
// it exclusively without waiting: EWOULDBLOCK while another open file holds it; EACCES when the
// entry is no regular file of the effective user; ELOOP for a link.
SysResult<UniqueFd> lock(const std::filesystem::path& dir, std::string_view name);

}  // namespace pellora::protocol::transport::unix
