// The organizer's page commands, and `settings_info`, the window preferences for the settings,
// search and main windows.
#pragma once

#include "organizer/organizer.h"
#include "shell/commands.h"
#include "storage/commands.h"

namespace pellora::organizer {

[[nodiscard]] Result<storage::Settings> settings_info(storage::Road& road,
                                                      const shell::Caller& caller);

void register_commands(shell::Commands& commands, Organizer& organizer, storage::Road& road);

}  // namespace pellora::organizer
