// The clipboard window's place in the application: its desktop seat for pasting, its commands
// and its window. Built in the setup hook once the document store is open; main thread.
#pragma once

#include "app/services.h"

namespace pellora::app {

// Normal mode only; registers the clipboard window's commands.
void start_clipboard_window(Services& services);

}  // namespace pellora::app
