// The desktop's ways of asking the application to quit: SIGTERM, SIGINT and SIGHUP (logout,
// the session manager, a terminal), and Ctrl+Q in any of its windows, which stands for the
// application menu's quit item. Each is watched once; the handler runs on the main thread.
//
// Main thread only, after the desktop started. The watches last until the process ends.
#pragma once

#include <functional>

#include "base/result.h"

namespace pellora::native {

// Fails with "Duplicate termination guard" when already watched.
[[nodiscard]] Status watch_termination(std::function<void()> on_request);
// Ctrl+Q, with no other modifier, no longer reaches the page once watched.
[[nodiscard]] Status watch_quit_key(std::function<void()> on_quit);

}  // namespace pellora::native
