// The commands of the application core itself, of the update state and of web links.
#pragma once

#include "app/services.h"

namespace pellora::app {

// Only the settings window may read the font list.
[[nodiscard]] Result<platform::fonts::Families> font_families(platform::fonts::FamilyCache& cache,
                                                              const shell::Caller& caller);

void register_commands(shell::Commands& commands, Services& services);

}  // namespace pellora::app
