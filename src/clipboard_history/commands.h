// The history's own commands: the limit for the settings window, and the main window's listing.
// Registered once on the main thread before any window exists; they run on the pool.
#pragma once

#include "clipboard_history/capture.h"
#include "shell/commands.h"

namespace pellora::clipboard_history {

struct CommandRoads {
  Service* service = nullptr;
  storage::Storage* store = nullptr;
  std::function<Result<lease::Permit>()> lease;
};

void register_commands(shell::Commands& commands, CommandRoads roads);

}  // namespace pellora::clipboard_history
