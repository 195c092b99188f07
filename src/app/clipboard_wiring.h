// The clipboard capture: the X selection as the capture's board, the service, its commands.
#pragma once

#include "app/services.h"

namespace pellora::app {

// In normal mode only; before any window exists. A missing selection leaves capture off.
void build_clipboard_capture(Services& services);
// The copied-link prompt and its commands; with the desktop, before the island's motion.
void build_link_prompt(Services& services);
// The island's hooks into the prompt and the other windows' backdrops.
island::motion::Hooks link_prompt_hooks(Services& services);
// The island's page is ready: the prompt starts, then the capture (once).
void start_clipboard_capture(Services& services);
// The island lifecycle's stop: the poll ends and the prompt goes.
void stop_clipboard_capture(Services& services);

}  // namespace pellora::app
