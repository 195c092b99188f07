// One companion run after parsing: build the operation, find or start the application, say
// hello, send the one request and return the one response. Single thread; everything after the
// socket address is known is bounded by one deadline. "agent-launch.lock" is held only inside
// `run` and released on every way out.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/result.h"
#include "cli/command_line.h"
#include "protocol/messages.h"

namespace pellora::cli {

inline constexpr std::chrono::seconds kDeadline{30};
inline constexpr std::chrono::milliseconds kPoll{40};
inline constexpr std::uint64_t kExpiryMs = 600'000;

struct RunResult {
  protocol::Response response;
  bool local = false;  // made by the companion, not sent by the application
};

// Where to look; `run_from_environment` derives the production places from HOME and the
// companion's own location.
struct Places {
  std::filesystem::path data_dir;
  std::optional<std::filesystem::path> socket;       // computed from data_dir when unset
  std::optional<std::filesystem::path> application;  // "pellora" beside this executable
  std::chrono::milliseconds deadline = kDeadline;
};

// `locate` is asked for the places only once the operation is built; its failure is answered
// "unavailable".
RunResult run(const Cli& cli, const std::function<Result<Places>()>& locate, int stdin_fd = 0);
RunResult run(const Cli& cli, const Places& places, int stdin_fd = 0);
// The whole process body after parsing: run, output and the exit status.
int finish(const Cli& cli, RunResult result);
// `run` with the production places of this user.
RunResult run_from_environment(const Cli& cli);

}  // namespace pellora::cli
