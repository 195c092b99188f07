// The page commands of the agent host: `agent_ready`, `agent_progress`, `agent_resolve` and
// `agent_validate` for the main window's editor, and `agent_installation` for the settings
// window. All run on the main thread and hold a lock only for one short operation.
#pragma once

#include <string>

#include "agent/agent.h"
#include "shell/commands.h"

namespace pellora::agent {

inline constexpr const char* kMainOnly = "Only the main window may mutate the sample";

void register_commands(shell::Commands& commands, Agent& agent, std::string app_version);

}  // namespace pellora::agent
