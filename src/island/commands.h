// The island's page commands: motion actions and the presented layout for the island view,
// the placement controls for the settings window.
#pragma once

#include <functional>

#include "base/main_queue.h"
#include "base/result.h"
#include "island/motion.h"
#include "shell/commands.h"
#include "storage/commands.h"

namespace pellora::island {

struct CommandContext {
  bool agent_start = false;    // launched by the command line: never opens by itself
  bool motion_enabled = true;  // off in the lab runs without spring motion
  bool island_enabled = true;  // the island runs at all (normal mode or a lab level)
  // Whether the lifecycle swallows the action (or its failure); empty lets every action through.
  std::function<Result<bool>(const motion::Action&)> intercept;
  // The lifecycle's hidden flag; empty: never hidden.
  std::function<bool()> hidden;
};

// Registers island_layout, motion_action and window_controls. The service outlives the table.
void register_commands(shell::Commands& commands, motion::Motion& motion, CommandContext context);

// Registers window_configure (settings window) and storage_settings (main window), which save
// the island's placement in the settings row. Everything passed outlives the table.
void register_window_commands(shell::Commands& commands, motion::Motion& motion,
                              storage::Road& road, MainQueue& main);

}  // namespace pellora::island
