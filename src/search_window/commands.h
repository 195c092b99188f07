// The search window's lines of the command table.
#pragma once

#include "search_window/search_window.h"
#include "shell/commands.h"

namespace pellora::search_window {

void register_commands(shell::Commands& commands, SearchWindow& window);

}  // namespace pellora::search_window
