// A second interactive launch asks the running instance to show itself: within 3 s in all it
// connects to the agent socket of the data directory and profile (again every 50 ms while
// the instance is still starting), checks the peer, exchanges the hello (the same profile
// must answer) and sends one expand request, whose answer it does not read. Every failure
// and the time-out end it silently. Blocking, on the caller's thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace pellora::agent {

inline constexpr std::chrono::milliseconds kRevealBudget{3'000};

void reveal_existing(const std::filesystem::path& data_dir, std::string_view profile);
// The same at a given socket path.
void reveal_at(const std::filesystem::path& socket, std::string_view profile,
               std::chrono::milliseconds budget = kRevealBudget);

}  // namespace pellora::agent
