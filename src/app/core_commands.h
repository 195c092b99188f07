// The commands of the application core itself and of the update state.
#pragma once

#include "app/services.h"

namespace pellora::app {

void register_commands(shell::Commands& commands, Services& services);

}  // namespace pellora::app
