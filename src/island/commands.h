// The island's page commands: motion actions and the presented layout for the island view,
// the placement controls for the settings window.
#pragma once

#include <functional>

#include "base/result.h"
#include "island/motion.h"
#include "shell/commands.h"

namespace pellora::island {

struct CommandContext {
  bool agent_start = false;  // launched by the command line: never opens by itself
  // The main-thread step of motion_action; the lifecycle puts itself in front of the motion
  // service here. Empty: the action goes straight to the service.
  std::function<Status(const motion::Action&)> step;
};

// Registers island_layout, motion_action and window_controls. The service outlives the table.
void register_commands(shell::Commands& commands, motion::Motion& motion, CommandContext context);

}  // namespace pellora::island
