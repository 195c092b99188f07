// The commands of the application core itself, of the update state and of web links.
#pragma once

#include "app/services.h"

namespace pellora::app {

void register_commands(shell::Commands& commands, Services& services);

}  // namespace pellora::app
