// The desktop's ways of asking the application to quit: SIGTERM, SIGINT and SIGHUP (logout,
// the session manager, a terminal); Ctrl+Q is in key_watch.h. Watched once; the handler runs on
// the main thread.
//
// Main thread only, after the desktop started. The watches last until the process ends.
#pragma once

#include <functional>

#include "base/result.h"

namespace pellora::native {

// Fails with "Duplicate termination guard" when already watched.
[[nodiscard]] Status watch_termination(std::function<void()> on_request);

}  // namespace pellora::native
