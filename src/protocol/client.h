// The client side of the agent socket, used by the companion and by a second launch: a bounded
// connect with the peer check, the tests for "nobody there yet", the probe of the host lock and
// starting the application detached. Blocking calls on the caller's thread.
#pragma once

#include <filesystem>

#include <sys/types.h>

#include "base/unique_fd.h"
#include "protocol/frame.h"
#include "protocol/sys_error.h"

namespace pellora::protocol::transport {

namespace unix {

// Connects to the socket at `path` and checks that the peer runs as the effective user.
// ETIMEDOUT when the deadline passes first. The stream is close-on-exec.
SysResult<UniqueFd> connect(const std::filesystem::path& path, Deadline deadline);
// True when the listen queue was full: waited out like a missing socket, never a reason to
// start the application.
bool busy(const SysError& error);
// Starts `executable` with "--agent-start" as a detached process in a new session, with the
// null device for its standard streams and no other inherited descriptor. Answers the child's
// pid, which the caller may poll (never block on) to notice a start that failed.
SysResult<pid_t> launch_host(const std::filesystem::path& executable);

}  // namespace unix

// Locks "agent-host.lock" in `data_dir`: a handle when no instance holds it. A probe only;
// the caller releases it at once.
SysResult<UniqueFd> lock_host(const std::filesystem::path& data_dir);

}  // namespace pellora::protocol::transport
