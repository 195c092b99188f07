// The page commands of the agent host: `agent_ready`, `agent_progress`, `agent_resolve` and
// `agent_validate` for the main window's editor, and `agent_installation` for the settings
// window. All run on the main thread and hold a lock only for one short operation.
#pragma once

#include <functional>
#include <string>

#include "agent/agent.h"
#include "shell/commands.h"

namespace pellora::agent {

inline constexpr const char* kMainOnly = "Only the main window may mutate the sample";

// `island_ready` runs on the main thread each time the island's page reports itself ready to
// serve agents, not when it reports that it is closing.
void register_commands(shell::Commands& commands, Agent& agent, std::string app_version,
                       std::function<void()> island_ready = {});

}  // namespace pellora::agent
