// Small blocking helpers over raw descriptors, shared by the confined file operations.
// Interrupted calls are retried; nothing here closes the descriptor it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "platform/io_error.h"

namespace pellora::platform::fs {

// Opens `name` relative to `dir` (AT_FDCWD for a path) with `flags` | O_CLOEXEC and refuses
// anything but a regular file with invalid input.
IoResult<UniqueFd> open_regular(int dir, const char* name, int flags, int mode = 0600);
// Reads to the end, reserving `expected` bytes once and taking at most `limit` + 1 bytes.
// Answers none when more than `limit` bytes arrived.
IoResult<std::optional<std::string>> read_capped(int fd, std::uint64_t expected,
                                                 std::uint64_t limit);
// Writes every byte, continuing short writes.
IoResult<void> write_all(int fd, std::string_view bytes);
// Flushes the file's data to stable storage.
IoResult<void> flush_to_disk(int fd);

}  // namespace pellora::platform::fs
