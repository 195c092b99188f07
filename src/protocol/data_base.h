// Where the user's application data lives, and the protocol's clock. Shared by the application's
// start-up, the agent host and the companion; nothing here touches the disk.
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/result.h"

namespace pellora::protocol {

// HOME joined with "Library/Application Support". Fails with "An absolute HOME is required"
// when HOME is unset or relative. `home` is the variable's value (null when unset).
[[nodiscard]] Result<std::filesystem::path> data_base_from(const char* home);
// The same, from the process environment.
[[nodiscard]] Result<std::filesystem::path> data_base();

// Milliseconds since the Unix epoch; a clock set before the epoch gives 0.
std::uint64_t now();
// The rule behind `now`, for a clock reading split into seconds and nanoseconds.
std::uint64_t epoch_ms(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace pellora::protocol
