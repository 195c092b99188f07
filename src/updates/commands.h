// The update state's lines of the command table: `update_status` (main thread) and
// `update_automatic` (pool). `publish` delivers "update-state" to every window; both it and
// `updates` must outlive the table.
#pragma once

#include "shell/commands.h"
#include "updates/updates.h"

namespace pellora::updates {

void register_commands(shell::Commands& commands, Updates& updates, StatusSink publish);

}  // namespace pellora::updates
