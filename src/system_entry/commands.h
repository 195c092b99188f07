// The system entry's page commands, one line each.
#pragma once

#include "shell/commands.h"
#include "system_entry/service.h"
#include "system_entry/settings_open.h"

namespace pellora::system_entry {

void register_commands(shell::Commands& commands, Service& service, SettingsNavigation& navigation);

}  // namespace pellora::system_entry
