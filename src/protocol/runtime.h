// Runtime profiles and the data root that each one uses. Pure path computations: the
// application's start-up creates the root, the companion derives the same one to find the host.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pellora::protocol::runtime {

enum class Profile { development, automation, production };

// "development", "automation" or "production": part of the agent socket's name.
std::string_view profile_name(Profile profile);

// base/"Pellora"/<profile>; automation adds the run id (1-64 ASCII letters, digits, hyphens).
// The run id is ignored by the other profiles. Creates nothing.
[[nodiscard]] Result<std::filesystem::path> data_root(const std::filesystem::path& base,
                                                      Profile profile,
                                                      const std::optional<std::string>& run_id);

// PELLORA_TEST_RUN_ID from the environment; unset or not valid UTF-8 reads as none.
std::optional<std::string> test_run_id();

}  // namespace pellora::protocol::runtime
