// Waiting for the main loop in tests: a condition with a deadline, never a fixed time.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace pellora::testing {

// Runs the main loop until `done` holds or the deadline passes; false at the deadline.
inline bool pump_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
  return true;
}

}  // namespace pellora::testing
