// The cross-process exclusion of a data directory: an advisory whole-file lock that lasts while
// the returned descriptor stays open and ends when it is closed or the process ends. The lock
// file is opened without following a link and its content is never read or written.
#pragma once

#include <filesystem>

#include "base/unique_fd.h"
#include "platform/io_error.h"

namespace pellora::platform::fs {

// Fails at once with EWOULDBLOCK while any other open file holds the lock, in this process or
// another; with invalid input when the path is no regular file; with ELOOP for a link.
IoResult<UniqueFd> writer_lock(const std::filesystem::path& path);

}  // namespace pellora::platform::fs
