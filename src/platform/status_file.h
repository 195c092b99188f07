// The one-line status files of every subsystem, in the folder "logs" of the data root. They are
// reached through a ManagedDir, so a link planted at "logs" or at a file's name never redirects
// the write. Blocking; callers usually ignore a failure, since the file is a diagnosis only.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/io_error.h"
#include "platform/managed_dir.h"

namespace pellora::platform::fs {

// Opens "logs" in the data root; with `create`, makes it (mode 0777 before the umask).
IoResult<managed::ManagedDir> open_logs(const std::filesystem::path& data_root, bool create);
// Replaces logs/`name` with exactly `text`, atomically.
IoResult<void> write_status(const std::filesystem::path& data_root, std::string_view name,
                            std::string_view text);

}  // namespace pellora::platform::fs
