// Connects the system entry to the desktop and its neighbouring features, and installs the
// quit paths of normal mode (Ctrl+Q, the termination signals). Main thread, once the desktop
// has started and before the loop runs.
#pragma once

#include "app/services.h"

namespace pellora::app {

void connect_system_entry(Services& services);
// The island's exit step, posted to the main thread: stops the island lifecycle and the
// clipboard capture, authorises the exit and ends the program with 0.
void island_exit(Services& services);
// The setup hook's part: the termination guard and the quit key, in normal mode only.
void install_quit_paths(Services& services);

}  // namespace pellora::app
