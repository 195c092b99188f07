// The command table's lines of the update operations: `update_check`, `update_download` and
// `update_install` (pool), and `update_saved` (main thread). The state, the feed and the host
// must outlive the table.
#pragma once

#include <memory>

#include "shell/commands.h"
#include "updates/download.h"
#include "updates/install.h"

namespace pellora::updates {

void register_operations(shell::Commands& commands, Updates& updates,
                         std::shared_ptr<const Feed> feed, std::shared_ptr<const InstallHost> host);

}  // namespace pellora::updates
