// Builds the application context on its own thread with an 8 MiB stack, and waits for it.
#pragma once

#include "base/result.h"
#include "shell/context.h"

namespace pellora::app {

inline constexpr std::size_t kContextStack = 8 * 1024 * 1024;

// Fails with the line that start-up prints: "unable to create thread with 8MiB stack: ..." or
// "Cannot build the application context: ..." and the builder's own failure.
Result<shell::Context> build_context_on_thread();

}  // namespace pellora::app
