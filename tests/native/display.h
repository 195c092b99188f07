// Tests that need an X display use the one in DISPLAY, or start their own Xvfb for the whole
// test binary and end it, by its process id, when the binary ends.
#pragma once

#include <chrono>
#include <functional>

namespace pellora::testing {

// True when a display is usable; starts Xvfb on first use when DISPLAY is unset.
bool ensure_display();

// Runs the main loop until `done` holds; false when the deadline passed first.
bool pump_until(const std::function<bool()>& done,
                std::chrono::seconds limit = std::chrono::seconds(20));

}  // namespace pellora::testing
