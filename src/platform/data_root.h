// The data-root part of the application's start-up, run on the main thread before anything
// else touches the disk: locate the data base, compute the root, create it confined (every
// directory below the data base mode 0700, none followed as a link) and its "logs" folder.
// On failure the error is the whole line for standard error; the caller exits with code 101.
// A link in place of any directory below the data base fails, and nothing is made through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "protocol/runtime.h"

namespace pellora::platform::fs {

[[nodiscard]] Result<std::filesystem::path> prepare_data_root(
    protocol::runtime::Profile profile, const std::optional<std::string>& run_id);

}  // namespace pellora::platform::fs
